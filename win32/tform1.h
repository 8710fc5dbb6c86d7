// TForm1 as a native Unicode window with comctl32 controls: the program's one window. It makes
// the controls, gives them to the window's rules (form::Form1) as form::Controls, and hands each
// message to one small handler, which passes the event on to the handler of the same name there.
#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "form/controls.h"
#include "form/form1.h"
#include "query/engine_options.h"

namespace quorvin::win32 {

class LogPane;

class TForm1 : public form::Controls {
public:
    // `configPath` is the full path of config.ini. Makes the window, hidden, and runs
    // FormCreate before returning.
    TForm1(EngineOptions options, std::filesystem::path configPath);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The window's rules, which its events go to.
    form::Form1& Form() { return m_form; }
    // The window; null once it has been closed.
    HWND Handle() const { return m_window; }
    // Shows the window (FormShow runs, which places it).
    void Show(int showCommand = SW_SHOWNORMAL);
    // Lets Tab and Shift+Tab move between the controls, as in a dialog: the message loop hands
    // every message here first; true when the message was used.
    bool TranslateDialogKeys(MSG& message);
    // The program's message loop, with the dialog keys, until the window is gone; the program's
    // exit status.
    int RunMessageLoop();
    // Whether Timer1, the query tick, is on.
    bool QueryTickOn() const { return m_queryTickOn; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnEditMessage(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
    // One handler for each message the window answers itself.
    LRESULT OnDpiChanged(int dpi, const RECT& suggested);
    LRESULT OnCommand(int id, int code);
    LRESULT OnNotify(const NMHDR& header);
    LRESULT OnTimer(UINT_PTR timer);
    void OnShowWindow(bool shown);
    bool OnActivate(bool active);
    LRESULT OnClose();
    LRESULT OnQueryEndSession();
    LRESULT OnEndSession(bool ending);
    LRESULT OnDestroy();
    LRESULT OnContextMenu(HWND control, POINT at);
    LRESULT OnGetMinMaxInfo(MINMAXINFO& limits) const;
    bool OnSetCursor(HWND under, int hit);

    // tform1_controls.cpp: the controls, fonts and pictures for the DPI, the layout.
    void CreateControls();
    void ApplyDpi(int dpi);
    void Layout();

    // tform1_mapping.cpp: form::Controls on the controls.
    std::string EditText(form::Edit edit) const override;
    void SetEditText(form::Edit edit, const std::string& text) override;
    void FocusEdit(form::Edit edit) override;
    std::string ProvinceText() const override;
    int ProvinceIndex() const override;
    int AddRow(ResultTable table) override;
    void SetCell(ResultTable table, int row, int column, const std::string& text) override;
    void ClearRows(ResultTable table) override;
    std::vector<int> SelectedRows(ResultTable table) const override;
    int FocusedRow(ResultTable table) const override;
    void FocusRow(ResultTable table, int row) override;
    void SelectRow(ResultTable table, int row) override;
    void AppendLogLine(const std::string& line) override;
    void ClearLog() override;
    void StartQueryTick() override;
    void StopQueryTick() override;
    void PostQueryTick() override;
    std::string ShortDate(std::chrono::system_clock::time_point when) const override;
    std::string LongTime(std::chrono::system_clock::time_point when) const override;
    void SetClockText(const std::string& text) override;
    void WakeClockAfter(int msecs) override;
    void ShowWarning(const std::string& caption, const std::string& text) override;
    void ShowError(const std::string& caption, const std::string& text) override;
    bool Ask(const std::string& caption, const std::string& text) override;
    void SetClipboardText(const std::string& text) override;
    void ShowBusyPointer(bool busy) override;
    bool AnotherCopyOpen() const override { return m_anotherCopyOpen; }
    void CenterOnScreen() override;
    HWND EditOf(form::Edit edit) const;
    HWND Table(ResultTable table) const;
    // The table that `control` is, if it is one.
    bool TableOf(HWND control, ResultTable& table) const;

    HWND m_window = nullptr;
    std::atomic<HWND> m_tickTarget = nullptr;  // m_window, for other threads; null once gone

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
    bool m_busyPointer = false;      // a query is under way
    bool m_anotherCopyOpen = false;  // another copy's window was open when this one was made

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
    std::unique_ptr<LogPane> m_log;  // Memo1's lines

    form::Form1 m_form;
};

}  // namespace quorvin::win32
