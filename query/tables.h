// What every front end shares about a query: its three result tables (names, column captions,
// numbering), the log's name and limit, the tick interval, and the check its inputs must pass.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quorvin {

// The three result tables, numbered as in the window (ListView1 to ListView3).
enum class ResultTable { Vehicle = 1, Violation = 2, ViolationDetail = 3 };

inline constexpr std::array<ResultTable, 3> kResultTables = {
    ResultTable::Vehicle, ResultTable::Violation, ResultTable::ViolationDetail};

// The tables counted from 0.
constexpr std::size_t TableIndex(ResultTable table) {
    return static_cast<std::size_t>(table) - 1;
}

// Every table has five columns: a caption and four sub-items.
inline constexpr int kColumnCount = 5;

using ColumnCaptions = std::array<std::string_view, kColumnCount>;
inline constexpr ColumnCaptions kVehicleColumns = {"车牌号", "号牌种类", "颜色", "检验有效期止",
                                                   "状态"};
inline constexpr ColumnCaptions kViolationColumns = {"序号", "违法时间", "违法地点", "违法行为",
                                                     "处理情况"};
inline constexpr ColumnCaptions kDetailColumns = {"违法代码", "违法行为", "处罚依据", "违法积分",
                                                  "罚款金额"};

constexpr const ColumnCaptions& ColumnCaptionsOf(ResultTable table) {
    constexpr std::array<const ColumnCaptions*, 3> kColumns = {&kVehicleColumns, &kViolationColumns,
                                                               &kDetailColumns};
    return *kColumns[TableIndex(table)];
}

// The tables' names and the log's, as a reader of the window or of a report sees them.
inline constexpr std::string_view kVehicleTableName = "车辆信息";
inline constexpr std::string_view kViolationTableName = "违法信息";
inline constexpr std::string_view kDetailTableName = "违法详细信息";
inline constexpr std::string_view kLogName = "查询日志";

constexpr std::string_view TableNameOf(ResultTable table) {
    constexpr std::array kNames = {kVehicleTableName, kViolationTableName, kDetailTableName};
    return kNames[TableIndex(table)];
}

// The query tick's interval.
inline constexpr int kQueryTickMsecs = 10;

// The query log keeps this many of its last lines.
inline constexpr int kLogLineLimit = 10'000;

// Whether neither the plate nor the engine number is blank once trimmed; otherwise no query
// starts.
bool IsQueryInputValid(std::string_view plate, std::string_view engine);

}  // namespace quorvin
