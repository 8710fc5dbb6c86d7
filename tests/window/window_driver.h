// The rule for tests/window/: a window case checks only what crosses form::Controls. The
// rule's own table of cases stays in tests/form/ or tests/query/.
//
// One small interface to drive either window as its tests need: the Qt window and the Win32
// window each implement it in their own test program, and the *_cases.cpp files beside it,
// compiled into both, hold the cases that both windows must pass alike.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "form/controls.h"
#include "form/form1.h"
#include "form/form_layout.h"
#include "query/engine_options.h"

namespace quorvin::testing {

enum class Control {
    Form1,
    GroupBox1,
    Label1,
    ComboBox1,
    Edit1,
    Label2,
    Edit2,
    SpeedButton1,
    GroupBox2,
    ListView1,
    ListView2,
    ListView3,
    Memo1,
    StatusBar1,
    None,
};

enum class Key { Enter, Tab };

// What a modal message box showed.
struct Box {
    std::string caption;
    std::string text;
    enum class Icon { None, Error, Question, Other } icon = Icon::None;
    std::vector<std::string> buttons;  // "OK", "Yes", "No", "Cancel", ...
    std::string defaultButton;
};

// A button to press in a message box.
enum class Answer { Ok, Yes, No };

// An item of a context menu: its text, its access key marked with "&" and, after a tab, the
// shortcut the menu shows beside it; and whether it can be chosen.
struct MenuItem {
    std::string text;
    bool enabled = true;
    bool operator==(const MenuItem&) const = default;
};

// Answers the next modal message boxes, one for each of its answers: records each, waits (at
// most 5 s) until `until` holds while the first box is open, then presses the answers' buttons
// in turn.
class BoxWatch {
public:
    virtual ~BoxWatch() = default;
    // Whether every box was answered.
    virtual bool Answered() const = 0;
    // Whether `until` held before the first box was answered (false when time ran out).
    virtual bool ConditionHeld() const = 0;
    // The first box, and all of them in order.
    virtual const Box& What() const = 0;
    virtual const std::vector<Box>& All() const = 0;
};

class WindowDriver {
public:
    virtual ~WindowDriver() = default;

    // Makes the window on `config` (FormCreate runs), shows it and waits until it is shown.
    virtual void Show(EngineOptions options, const std::filesystem::path& config) = 0;
    // Asks the window to close as the user does; true when it closed.
    virtual bool Close() = 0;
    // Drops the window without asking.
    virtual void Destroy() = 0;
    // The window's rules, and its controls as it gives them to the rules.
    virtual form::Form1& Form() = 0;
    virtual form::Controls& Controls() = 0;

    // The text of a control (for Form1 its caption, for ComboBox1 its field, for Memo1 the log
    // with "\n" between lines); SetText types over an edit or the province field.
    virtual std::string Text(Control control) = 0;
    virtual void SetText(Control control, const std::string& utf8) = 0;
    virtual std::vector<std::string> ProvinceItems() = 0;
    virtual int ProvinceSelection() = 0;
    virtual void SelectProvince(int index) = 0;

    // The user's actions: typing over an edit key by key, choosing a province with the arrow
    // keys, a mouse click on the button, a key in a control, the focus.
    virtual void Type(Control control, const std::string& utf8) = 0;
    virtual void ChooseProvince(int index) = 0;
    virtual void Click() = 0;
    virtual void Press(Control control, Key key) = 0;
    virtual void Focus(Control control) = 0;
    virtual Control Focused() = 0;

    // The result tables: captions, rows as shown, column widths and client width.
    virtual std::vector<std::string> ColumnCaptions(ResultTable table) = 0;
    virtual std::vector<std::vector<std::string>> Rows(ResultTable table) = 0;
    virtual std::vector<int> ColumnWidths(ResultTable table) = 0;
    virtual int ClientWidth(ResultTable table) = 0;

    // Copying from a table as the user does: selecting a row, then Ctrl+C, or the table's
    // context menu at the row and its item `item` (the menu's items are returned); and what the
    // clipboard then holds. MenuFromKeyboard opens the menu of the table with the focus with
    // Shift+F10 and closes it again with Escape, choosing nothing.
    virtual void SelectRow(ResultTable table, int row) = 0;
    virtual void PressCopy(ResultTable table) = 0;
    virtual std::vector<MenuItem> ChooseFromMenu(ResultTable table, const std::string& item) = 0;
    virtual std::vector<MenuItem> MenuFromKeyboard(ResultTable table) = 0;
    virtual std::string ClipboardText() = 0;
    // The tooltip shown with the pointer over a cell; empty when none is.
    virtual std::string CellTooltip(ResultTable table, int row, int column) = 0;

    virtual std::string StatusPanel(int panel) = 0;
    // Each status-bar panel's place inside the bar, and the bar's own size (pixels).
    virtual std::vector<form::Rect> StatusPanelPlaces() = 0;
    virtual form::Rect StatusBarSize() = 0;
    virtual bool QueryTickOn() = 0;
    // Whether the pointer over the window says "working in the background".
    virtual bool BusyPointer() = 0;
    // The clock's date and time for `when` as this window formats them in the user's locale.
    virtual std::string ClockText(std::chrono::system_clock::time_point when) = 0;

    // A control's tooltip, and its name for assistive technology as that reads it.
    virtual std::string Tooltip(Control control) = 0;
    virtual std::string AccessibleName(Control control) = 0;
    // The most characters a field (ComboBox1, Edit1, Edit2) takes from the keyboard or a paste.
    virtual int InputLimit(Control control) = 0;

    // Where a control sits in the window's client area, in pixels at 96 dpi.
    virtual form::Rect Geometry(Control control) = 0;
    // Resizes the client area (pixels at 96 dpi) and lets the layout follow.
    virtual void ResizeClient(int width, int height) = 0;
    // The client area's pixels as they are on the screen now; and after the whole window has
    // been drawn anew.
    virtual std::vector<std::uint32_t> Capture() = 0;
    virtual void RedrawAll() = 0;

    // The error box of this window.
    virtual void ShowError(const std::string& message) = 0;
    virtual std::unique_ptr<BoxWatch> WatchBoxes(std::function<bool()> until,
                                                 std::vector<Answer> answers) = 0;
    // The next box, answered with OK.
    std::unique_ptr<BoxWatch> WatchNextBox(std::function<bool()> until) {
        return WatchBoxes(std::move(until), {Answer::Ok});
    }

    // Runs the window's events until `done` holds, at most `timeout`; returns done().
    virtual bool WaitUntil(const std::function<bool()>& done,
                           std::chrono::milliseconds timeout) = 0;
    // Runs the window's events for `time`.
    void Wait(std::chrono::milliseconds time) {
        WaitUntil([] { return false; }, time);
    }
};

// Made by each window's test program.
std::unique_ptr<WindowDriver> MakeWindowDriver();

}  // namespace quorvin::testing
