// The Win32 window behind WindowDriver: controls found by their identifiers, driven and read
// back with window messages, the message loop run by the test itself.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/window/window_driver.h"
#include "win32/tform1.h"

namespace quorvin::testing {

class Win32WindowDriver : public WindowDriver {
public:
    void Show(EngineOptions options, const std::filesystem::path& config) override;
    bool Close() override;
    void Destroy() override;
    form::Form1& Form() override { return m_form->Form(); }
    form::Controls& Controls() override { return *m_form; }

    std::string Text(Control control) override;
    void SetText(Control control, const std::string& utf8) override;
    std::vector<std::string> ProvinceItems() override;
    int ProvinceSelection() override;
    void SelectProvince(int index) override;

    void Type(Control control, const std::string& utf8) override;
    void ChooseProvince(int index) override;
    void Click() override;
    void Press(Control control, Key key) override;
    void Focus(Control control) override;
    Control Focused() override;

    std::vector<std::string> ColumnCaptions(ResultTable table) override;
    std::vector<std::vector<std::string>> Rows(ResultTable table) override;
    std::vector<int> ColumnWidths(ResultTable table) override;
    int ClientWidth(ResultTable table) override;

    void SelectRow(ResultTable table, int row) override;
    void PressCopy(ResultTable table) override;
    std::vector<MenuItem> ChooseFromMenu(ResultTable table, const std::string& item) override;
    std::vector<MenuItem> MenuFromKeyboard(ResultTable table) override;
    std::string ClipboardText() override;
    std::string CellTooltip(ResultTable table, int row, int column) override;

    std::string StatusPanel(int panel) override;
    std::vector<form::Rect> StatusPanelPlaces() override;
    form::Rect StatusBarSize() override;
    bool QueryTickOn() override { return m_form->QueryTickOn(); }
    bool BusyPointer() override;
    std::string ClockText(std::chrono::system_clock::time_point when) override;

    std::string Tooltip(Control control) override;
    std::string AccessibleName(Control control) override;
    int InputLimit(Control control) override;

    form::Rect Geometry(Control control) override;
    void ResizeClient(int width, int height) override;
    std::vector<std::uint32_t> Capture() override;
    void RedrawAll() override;

    void ShowError(const std::string& message) override;
    std::unique_ptr<BoxWatch> WatchBoxes(std::function<bool()> until,
                                         std::vector<Answer> answers) override;
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;

    // The window and one of its controls, for the Win32 window's own tests.
    HWND Window() const { return m_form->Handle(); }
    HWND Item(Control control) const;
    // Runs every message that is waiting, as the program's message loop would.
    void Pump();

private:
    void PumpInput();
    void PostKey(HWND target, WPARAM vk, LPARAM scan);
    static void CALLBACK AnswerMenu(HWND, UINT, UINT_PTR, DWORD);
    static BOOL CALLBACK FindTip(HWND window, LPARAM found);
    // The tooltip window of the tool `id` of `owner`, if any.
    static HWND TipOf(HWND owner, UINT_PTR id);

    // The context menu that ChooseFromMenu and MenuFromKeyboard answer: its items, the one to
    // choose (none: Escape), its owner.
    static inline std::vector<MenuItem> s_menuItems;
    static inline std::string s_menuChoice;
    static inline HWND s_menuOwner = nullptr;

    std::unique_ptr<win32::TForm1> m_form;
};

}  // namespace quorvin::testing
