// What a toolkit's window gives TForm1's rules (form::Form1): its controls, its two timers, its
// boxes and its pointer. Each operation does one thing to one control; every rule of what
// happens when, and in which order, is Form1's. All on the window's thread, but PostQueryTick.
// Texts are UTF-8 as they are shown: Form1 has already turned bytes that did not decode into
// U+FFFD.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "query/query_view.h"

namespace quorvin::form {

enum class Edit { Edit1, Edit2 };

// A report view's rows as its cells' texts, row by row.
using Rows = std::vector<std::vector<std::string>>;

class Controls {
public:
    virtual ~Controls() = default;

    // Edit1 (the plate) and Edit2 (the engine number).
    virtual std::string EditText(Edit edit) const = 0;
    virtual void SetEditText(Edit edit, const std::string& text) = 0;
    virtual void FocusEdit(Edit edit) = 0;

    // ComboBox1: the text in its field, and its selected item (-1 while none is, as after the
    // user typed in the field).
    virtual std::string ProvinceText() const = 0;
    virtual int ProvinceIndex() const = 0;

    // ListView1 to ListView3: a new empty row at the end (its index), one cell's text, no rows,
    // the rows the user has selected (their indices, top to bottom), the row that has the
    // keyboard's focus (-1 for none), that focus put on a row without selecting it, and one row
    // selected as the current one (as a click would select it; the keyboard's focus stays in the
    // control that has it).
    virtual int AddRow(ResultTable table) = 0;
    virtual void SetCell(ResultTable table, int row, int column, const std::string& text) = 0;
    virtual void ClearRows(ResultTable table) = 0;
    virtual std::vector<int> SelectedRows(ResultTable table) const = 0;
    virtual int FocusedRow(ResultTable table) const = 0;
    virtual void FocusRow(ResultTable table, int row) = 0;
    virtual void SelectRow(ResultTable table, int row) = 0;

    // Memo1, which keeps its last kLogLineLimit lines.
    virtual void AppendLogLine(const std::string& line) = 0;
    virtual void ClearLog() = 0;

    // Timer1, the query tick (every kQueryTickMsecs), and one tick as soon as possible, asked
    // for from any thread.
    virtual void StartQueryTick() = 0;
    virtual void StopQueryTick() = 0;
    virtual void PostQueryTick() = 0;

    // Timer2 and the clock panel: the locale's short date and long time of `when` (without a
    // time zone), the panel's text, and one tick of Timer2 after `msecs`.
    virtual std::string ShortDate(std::chrono::system_clock::time_point when) const = 0;
    virtual std::string LongTime(std::chrono::system_clock::time_point when) const = 0;
    virtual void SetClockText(const std::string& text) = 0;
    virtual void WakeClockAfter(int msecs) = 0;

    // Modal boxes over the window. The warning has no icon and an OK button; the error box the
    // error icon and an OK button; the question Yes and No, No the default (true for Yes).
    virtual void ShowWarning(const std::string& caption, const std::string& text) = 0;
    virtual void ShowError(const std::string& caption, const std::string& text) = 0;
    virtual bool Ask(const std::string& caption, const std::string& text) = 0;

    // The system's clipboard.
    virtual void SetClipboardText(const std::string& text) = 0;

    // The pointer over the window: the one that says "working in the background", or the
    // ordinary one.
    virtual void ShowBusyPointer(bool busy) = 0;

    // The window's place as it is first shown: whether another copy of the program had its
    // window open when this one was made, and this window centred on its screen.
    virtual bool AnotherCopyOpen() const = 0;
    virtual void CenterOnScreen() = 0;
};

}  // namespace quorvin::form
