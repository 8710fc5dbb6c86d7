// A query view that records everything the engine does to it.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "query/query_view.h"

namespace quorvin::testing {

class RecordingView : public QueryView {
public:
    using Row = std::vector<std::string>;  // caption, then the sub-items

    std::string province = "京";
    int provinceIndex = 0;
    std::string plate;
    std::string engine;

    std::vector<std::string> log;
    std::map<ResultTable, std::vector<Row>> tables;
    bool ticking = true;  // the query tick, on as after a click
    int tickStops = 0;
    std::atomic<int> tickRequests{0};

    std::string ProvinceText() const override { return province; }
    int ProvinceIndex() const override { return provinceIndex; }
    std::string PlateText() const override { return plate; }
    std::string EngineText() const override { return engine; }
    void AppendLogLine(const std::string& line) override { log.push_back(line); }
    int AddRow(ResultTable table) override {
        tables[table].emplace_back(1);
        return static_cast<int>(tables[table].size()) - 1;
    }
    void SetCaption(ResultTable table, int row, const std::string& text) override {
        tables[table].at(static_cast<size_t>(row)).at(0) = text;
    }
    void AppendSubItem(ResultTable table, int row, const std::string& text) override {
        tables[table].at(static_cast<size_t>(row)).push_back(text);
    }
    void StopQueryTick() override {
        ticking = false;
        ++tickStops;
    }
    void RequestQueryTick() override { ++tickRequests; }

    std::vector<Row> Rows(ResultTable table) const {
        const auto found = tables.find(table);
        return found == tables.end() ? std::vector<Row>{} : found->second;
    }
};

}  // namespace quorvin::testing
