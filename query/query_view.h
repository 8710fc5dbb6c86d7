// The query view: everything the query engine needs of the main window. The engine reads the
// inputs and shows its results through these operations only, all of them on the window's
// thread but RequestQueryTick. All texts are UTF-8.
#pragma once

#include <string>

namespace quorvin {

// The three result tables, numbered as in the window.
enum class ResultTable { Vehicle = 1, Violation = 2, ViolationDetail = 3 };

class QueryView {
public:
    virtual ~QueryView() = default;

    // The text shown in the province field: the selected item, or whatever was typed there.
    virtual std::string ProvinceText() const = 0;
    // The selected province item, 0 to 31; -1 when no item is selected.
    virtual int ProvinceIndex() const = 0;
    // The plate number and the engine number exactly as typed.
    virtual std::string PlateText() const = 0;
    virtual std::string EngineText() const = 0;

    // Appends one line at the end of the query log.
    virtual void AppendLogLine(const std::string& line) = 0;

    // Adds an empty row at the end of a result table and returns its index in that table.
    virtual int AddRow(ResultTable table) = 0;
    // Sets the first-column text of a row.
    virtual void SetCaption(ResultTable table, int row, const std::string& text) = 0;
    // Sets the text of the row's next column, left to right.
    virtual void AppendSubItem(ResultTable table, int row, const std::string& text) = 0;

    // Switches the query tick off.
    virtual void StopQueryTick() = 0;
    // Asks for one query tick as soon as possible, on the window's thread, whether the tick is
    // on or not: an answer has arrived. Called from another thread; never once the engine is
    // gone.
    virtual void RequestQueryTick() = 0;
};

}  // namespace quorvin
