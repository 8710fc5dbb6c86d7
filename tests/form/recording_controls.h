// form::Controls without a toolkit: it keeps what a window would show and records, in order,
// every call that changes something, so that a test reads a flow as a list of steps.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "form/controls.h"

namespace quorvin::testing {

// A modal box as it was shown.
struct ShownBox {
    std::string kind;  // "warning", "error" or "question"
    std::string caption;
    std::string text;
    bool operator==(const ShownBox&) const = default;
};

class RecordingControls : public form::Controls {
public:
    // What the user typed or chose; the edits' texts also change through SetEditText.
    std::string edit1, edit2, provinceText = "京";
    int provinceIndex = 0;
    // Whether another copy of the program has its window open.
    bool anotherCopyOpen = false;
    // The answers the questions get, in turn; No once they run out.
    std::deque<bool> answers;
    // The selected rows of each table (indices into its rows), and the row with the keyboard's
    // focus.
    std::map<ResultTable, std::vector<int>> selected;
    std::map<ResultTable, int> focused;

    // What the window shows.
    std::map<ResultTable, form::Rows> tables;
    std::vector<std::string> log;
    bool queryTickOn = false;
    std::atomic<int> postedTicks = 0;
    std::string clockText;
    int clockWake = -1;
    std::vector<ShownBox> boxes;
    std::string clipboard;
    bool busyPointer = false;
    // Every change, in order: "SetEditText Edit1 A1", "FocusEdit Edit2", "ClearRows 1" ...
    std::vector<std::string> calls;

    std::string EditText(form::Edit edit) const override {
        return edit == form::Edit::Edit1 ? edit1 : edit2;
    }
    void SetEditText(form::Edit edit, const std::string& text) override {
        (edit == form::Edit::Edit1 ? edit1 : edit2) = text;
        calls.push_back("SetEditText " + Name(edit) + " " + text);
    }
    void FocusEdit(form::Edit edit) override { calls.push_back("FocusEdit " + Name(edit)); }
    std::string ProvinceText() const override { return provinceText; }
    int ProvinceIndex() const override { return provinceIndex; }

    int AddRow(ResultTable table) override {
        tables[table].emplace_back(5);
        calls.push_back("AddRow " + Name(table));
        return static_cast<int>(tables[table].size()) - 1;
    }
    void SetCell(ResultTable table, int row, int column, const std::string& text) override {
        tables.at(table).at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) =
            text;
        calls.push_back("SetCell " + Name(table) + " " + std::to_string(row) + " " +
                        std::to_string(column) + " " + text);
    }
    void ClearRows(ResultTable table) override {
        tables[table].clear();
        selected.erase(table);
        focused.erase(table);
        calls.push_back("ClearRows " + Name(table));
    }
    void SelectRow(ResultTable table, int row) override {
        selected[table] = {row};
        focused[table] = row;
        calls.push_back("SelectRow " + Name(table) + " " + std::to_string(row));
    }
    std::vector<int> SelectedRows(ResultTable table) const override {
        return selected.count(table) ? selected.at(table) : std::vector<int>{};
    }
    int FocusedRow(ResultTable table) const override {
        return focused.count(table) ? focused.at(table) : -1;
    }
    void FocusRow(ResultTable table, int row) override {
        focused[table] = row;
        calls.push_back("FocusRow " + Name(table) + " " + std::to_string(row));
    }

    void AppendLogLine(const std::string& line) override {
        log.push_back(line);
        calls.push_back("AppendLogLine " + line);
    }
    void ClearLog() override {
        log.clear();
        calls.push_back("ClearLog");
    }

    void StartQueryTick() override {
        queryTickOn = true;
        calls.push_back("StartQueryTick");
    }
    void StopQueryTick() override {
        queryTickOn = false;
        calls.push_back("StopQueryTick");
    }
    void PostQueryTick() override { ++postedTicks; }

    // "D2024-03-09" and "T14:05:07", from the time since the epoch in UTC: what a locale does
    // with them is the toolkit's; the form only joins them.
    std::string ShortDate(std::chrono::system_clock::time_point when) const override {
        return "D" + std::to_string(Seconds(when) / 86400);
    }
    std::string LongTime(std::chrono::system_clock::time_point when) const override {
        return "T" + std::to_string(Seconds(when) % 86400);
    }
    void SetClockText(const std::string& text) override { clockText = text; }
    void WakeClockAfter(int msecs) override { clockWake = msecs; }

    void ShowWarning(const std::string& caption, const std::string& text) override {
        Box("warning", caption, text);
    }
    void ShowError(const std::string& caption, const std::string& text) override {
        Box("error", caption, text);
    }
    bool Ask(const std::string& caption, const std::string& text) override {
        Box("question", caption, text);
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        return yes;
    }
    void SetClipboardText(const std::string& text) override {
        clipboard = text;
        calls.push_back("SetClipboardText " + text);
    }
    void ShowBusyPointer(bool busy) override {
        busyPointer = busy;
        calls.push_back(busy ? "ShowBusyPointer on" : "ShowBusyPointer off");
    }
    bool AnotherCopyOpen() const override { return anotherCopyOpen; }
    void CenterOnScreen() override { calls.push_back("CenterOnScreen"); }

private:
    static std::string Name(form::Edit edit) {
        return edit == form::Edit::Edit1 ? "Edit1" : "Edit2";
    }
    static std::string Name(ResultTable table) { return std::to_string(static_cast<int>(table)); }
    static long long Seconds(std::chrono::system_clock::time_point when) {
        return std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
    }
    void Box(const std::string& kind, const std::string& caption, const std::string& text) {
        boxes.push_back({kind, caption, text});
        calls.push_back("Box " + kind);
    }
};

}  // namespace quorvin::testing
