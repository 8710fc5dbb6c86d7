// A query view with the inputs of a sample vehicle (京 A12345, engine 123456) that drops every
// row and log line: for benchmarks and fuzz targets, where recording would be noise.
#pragma once

#include <string>

#include "query/query_view.h"

namespace quorvin::testing {

class NullView : public QueryView {
public:
    std::string ProvinceText() const override { return "京"; }
    int ProvinceIndex() const override { return 0; }
    std::string PlateText() const override { return "A12345"; }
    std::string EngineText() const override { return "123456"; }
    void AppendLogLine(const std::string&) override {}
    int AddRow(ResultTable) override { return 0; }
    void SetCaption(ResultTable, int, const std::string&) override {}
    void AppendSubItem(ResultTable, int, const std::string&) override {}
    void StopQueryTick() override {}
    void RequestQueryTick() override {}
};

}  // namespace quorvin::testing
