#include "cli/json_report.h"

#include <array>
#include <cstdio>

#include "base/text.h"
#include "query/tables.h"

namespace quorvin::cli {
namespace {

std::string Escaped(char c) {
    switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            break;
    }
    char code[8];
    std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(c));
    return code;
}

// Each table's key in a JSON result.
std::string_view JsonKeyOf(ResultTable table) {
    constexpr std::array<std::string_view, 3> kKeys = {"vehicle", "violation", "detail"};
    return kKeys[TableIndex(table)];
}

std::string Member(std::string_view key, std::string_view value) {
    return JsonString(key) + ":" + std::string(value);
}

// The table's first row as an object from captions to cells; null without a row.
std::string TableObject(const ColumnCaptions& captions, const std::vector<Row>& rows) {
    if (rows.empty()) {
        return "null";
    }
    const Row& row = rows.front();
    std::string object = "{";
    for (std::size_t column = 0; column < captions.size(); ++column) {
        const std::string cell =
            column < row.size() ? JsonString(ShownText(row[column])) : std::string("null");
        object.append(column == 0 ? "" : ",").append(Member(captions[column], cell));
    }
    return object + "}";
}

std::string LogArray(const std::deque<std::string>& log) {
    std::string array = "[";
    for (const std::string& line : log) {
        array.append(array.size() == 1 ? "" : ",").append(JsonString(ShownText(line)));
    }
    return array + "]";
}

}  // namespace

std::string JsonString(std::string_view utf8) {
    std::string json = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            json.append(Escaped(c));
        } else {
            json.push_back(c);
        }
    }
    return json + "\"";
}

std::string JsonReport(const VehicleResult& result) {
    const Vehicle& vehicle = result.vehicle;
    std::string json = "{" + Member("province", JsonString(vehicle.provinceText));
    json.append(",").append(Member("plate", JsonString(vehicle.plate)));
    json.append(",").append(Member("engine", JsonString(vehicle.engine)));
    json.append(",").append(Member("outcome", JsonString(OutcomeName(result.outcome))));
    json.append(",").append(
        Member("message", result.message.empty() ? "null" : JsonString(ShownText(result.message))));
    for (const ResultTable table : kResultTables) {
        json.append(",").append(Member(
            JsonKeyOf(table), TableObject(ColumnCaptionsOf(table), result.record.Rows(table))));
    }
    json.append(",").append(Member("log", LogArray(result.record.log)));
    return json + "}\n";
}

}  // namespace quorvin::cli
