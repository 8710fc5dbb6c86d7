// TForm1: the program's one window as a native Unicode window with comctl32 controls. It holds
// the query inputs, the query button, the three result tables, the query log and the status bar
// with its clock; it is the query engine's view and owns the engine.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "query_engine.h"
#include "query_view.h"
#include "saved_inputs.h"

namespace quorvin::win32 {

class TForm1 : public QueryView {
public:
    // The character code of Enter as the key handlers receive it.
    static constexpr wchar_t kEnter = 13;

    // `configPath` is the full path of config.ini. Makes the window, hidden, and runs
    // FormCreate before returning.
    TForm1(EngineOptions options, std::filesystem::path configPath);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The window; null once it has been closed.
    HWND Handle() const { return m_window; }
    // Shows the window, centred on its screen (FormShow runs).
    void Show(int showCommand = SW_SHOWNORMAL);
    // Lets Tab and Shift+Tab move between the controls, as in a dialog: the message loop hands
    // every message here first; true when the message was used.
    bool TranslateDialogKeys(MSG& message);
    // Ends the message loop once the window is gone (the program's window does this).
    void QuitWhenDestroyed() { m_quitWhenDestroyed = true; }
    // Whether Timer1, the query tick, is on.
    bool QueryTickOn() const { return m_queryTickOn; }

    // Edit1 and Edit2 from config.ini, and back (trimmed): "CarCode" first, then "EngCode".
    // writeconfig throws SettingsError when the file cannot be written.
    void readconfig();
    void writeconfig();

    // The event handlers. Each runs its body inside the handler guard; FormCloseQuery clears
    // CanClose when saving fails and the user does not choose to close without saving.
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& CanClose);
    void Edit1KeyPress(wchar_t Key);
    void Edit2KeyPress(wchar_t Key);
    void SpeedButton1Click();
    void Timer1Timer();
    void Timer2Timer();

    // The query view on the controls.
    std::string ProvinceText() const override;
    int ProvinceIndex() const override;
    std::string PlateText() const override;
    std::string EngineText() const override;
    void AppendLogLine(const std::string& line) override;
    int AddRow(ResultTable table) override;
    void SetCaption(ResultTable table, int row, const std::string& text) override;
    void AppendSubItem(ResultTable table, int row, const std::string& text) override;
    void StopQueryTick() override;
    void RequestQueryTick() override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnEditMessage(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(int id, int code);
    LRESULT OnNotify(const NMHDR& header);

    // form1_controls.cpp: making the controls, fonts and pictures for the DPI, the layout.
    void CreateControls();
    void ApplyDpi(int dpi);
    void Layout();
    void CenterOnScreen();

    void StartQueryTick();
    bool AskCloseWithoutSaving();
    void ClearLog();
    void TrimLog();
    HWND Table(ResultTable table) const;
    std::wstring TextOf(HWND control) const;

    HWND m_window = nullptr;
    std::atomic<HWND> m_tickTarget = nullptr;  // m_window, for other threads; null once gone
    std::filesystem::path m_configPath;
    form::SavedInputs m_saved;  // what readconfig found
    std::function<std::chrono::system_clock::time_point()> m_now;
    QueryEngine m_engine;

    int m_dpi = 96;
    SIZE m_laidOutSize{-1, -1};  // the client size the controls were last laid out for
    int m_laidOutDpi = 0;        // and the DPI
    HFONT m_font = nullptr;
    HICON m_picture = nullptr;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
    HWND m_focus = nullptr;  // the control that had the focus when the window was deactivated
    bool m_shown = false;
    bool m_queryTickOn = false;
    bool m_quitWhenDestroyed = false;
    int m_logLines = 0;          // lines in Memo1 as the log has counted them
    bool m_logEdited = false;    // Memo1 was typed in since the lines were counted
    bool m_changingLog = false;  // the log itself is changing Memo1

    HWND GroupBox1 = nullptr;
    HWND Label1 = nullptr;
    HWND ComboBox1 = nullptr;
    HWND Edit1 = nullptr;
    HWND Label2 = nullptr;
    HWND Edit2 = nullptr;
    HWND SpeedButton1 = nullptr;
    HWND GroupBox2 = nullptr;
    HWND ListView1 = nullptr;
    HWND ListView2 = nullptr;
    HWND ListView3 = nullptr;
    HWND Memo1 = nullptr;
    HWND StatusBar1 = nullptr;
};

}  // namespace quorvin::win32
