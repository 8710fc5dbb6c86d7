// A query view that records every notice the engine gives (the rows and the log as a window
// shows them, the tick's stops and asks), with the inputs of the test's query.
#pragma once

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "query/query_record.h"
#include "query/query_view.h"

namespace quorvin::testing {

class RecordingView : public QueryView {
public:
    using Row = quorvin::Row;

    // What the window's fields would hold: the test's query takes these (Inputs()).
    std::string province = "京";
    int provinceIndex = 0;
    std::string plate;
    std::string engine;
    QueryInputs Inputs() const { return {province, provinceIndex, plate, engine}; }

    std::vector<std::string> log;
    std::map<ResultTable, std::vector<Row>> tables;
    bool ticking = true;  // the query tick, on as after a click; off once the query has ended
    int tickStops = 0;
    std::atomic<int> tickRequests{0};

    void RowAdded(ResultTable table) override { tables[table].emplace_back(1); }
    void CellSet(ResultTable table, int row, int column, const std::string& text) override {
        Row& cells = tables[table].at(static_cast<size_t>(row));
        cells.resize(std::max(cells.size(), static_cast<size_t>(column) + 1));
        cells[static_cast<size_t>(column)] = text;
    }
    void RowsCleared(ResultTable table) override { tables[table].clear(); }
    void LogLineAdded(const std::string& line) override { log.push_back(line); }
    void OutcomeChanged(const QueryRecord& record) override {
        if (record.Ended()) {
            ticking = false;
            ++tickStops;
        }
    }
    void RequestQueryTick() override { ++tickRequests; }

    std::vector<Row> Rows(ResultTable table) const {
        const auto found = tables.find(table);
        return found == tables.end() ? std::vector<Row>{} : found->second;
    }
};

}  // namespace quorvin::testing
