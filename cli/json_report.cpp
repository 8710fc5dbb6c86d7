#include "cli/json_report.h"

#include <array>
#include <cstdio>

#include "base/text.h"
#include "cli/totals.h"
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

std::string Member(std::string_view key, std::string_view value) {
    return JsonString(key) + ":" + std::string(value);
}

// A row's members from captions to cells (null for a cell never filled), without braces.
std::string RowMembers(const ColumnCaptions& captions, const Row& row) {
    std::string members;
    for (std::size_t column = 0; column < captions.size(); ++column) {
        const std::string cell =
            column < row.size() ? JsonString(ShownText(row[column])) : std::string("null");
        members.append(column == 0 ? "" : ",").append(Member(captions[column], cell));
    }
    return members;
}

// A row as an object from captions to cells; null for no row.
std::string RowObject(const ColumnCaptions& captions, const Row* row) {
    return row == nullptr || row->empty() ? "null" : "{" + RowMembers(captions, *row) + "}";
}

const Row* FirstRow(const std::vector<Row>& rows) {
    return rows.empty() ? nullptr : &rows.front();
}

// Every violation with its detail, in the list's order.
std::string ViolationsArray(const QueryRecord& record) {
    const std::vector<Row>& violations = record.Rows(ResultTable::Violation);
    std::string array = "[";
    for (std::size_t i = 0; i < violations.size(); ++i) {
        const Row* detail = i < record.details.size() ? &record.details[i] : nullptr;
        array.append(i == 0 ? "{" : ",{")
            .append(RowMembers(kViolationColumns, violations[i]))
            .append(",")
            .append(Member("detail", RowObject(kDetailColumns, detail)))
            .append("}");
    }
    return array + "]";
}

std::string TotalsObject(const Totals& totals) {
    return "{" + Member("violations", std::to_string(totals.violations)) + "," +
           Member("points", std::to_string(totals.points)) + "," +
           Member("fines", AmountText(totals.fineCents)) + "," +
           Member("details_read", std::to_string(totals.detailsRead)) + "}";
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
    while (!utf8.empty()) {
        const std::size_t length = Utf8SequenceLength(utf8);
        const char c = utf8.front();
        if (length == 0) {
            json.append("\xEF\xBF\xBD");  // U+FFFD for a byte that is not UTF-8
            utf8.remove_prefix(1);
            continue;
        }
        const std::string_view sequence = utf8.substr(0, length);
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            json.append(Escaped(c));
        } else if (sequence == "\xE2\x80\xA8" || sequence == "\xE2\x80\xA9") {
            // U+2028 and U+2029 end a line for some readers of JSON lines.
            json.append(sequence.back() == '\xA8' ? "\\u2028" : "\\u2029");
        } else {
            json.append(sequence);
        }
        utf8.remove_prefix(length);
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
    const QueryRecord& record = result.record;
    json.append(",").append(
        Member("vehicle", RowObject(kVehicleColumns, FirstRow(record.Rows(ResultTable::Vehicle)))));
    json.append(",").append(Member(
        "violation", RowObject(kViolationColumns, FirstRow(record.Rows(ResultTable::Violation)))));
    if (result.everyViolation) {
        // The first violation's detail, as the window shows it first.
        json.append(",").append(
            Member("detail", RowObject(kDetailColumns, FirstRow(record.details))));
        json.append(",").append(Member("violations", ViolationsArray(record)));
        json.append(",").append(Member("totals", TotalsObject(TotalsOf(record))));
    } else {
        json.append(",").append(
            Member("detail",
                   RowObject(kDetailColumns, FirstRow(record.Rows(ResultTable::ViolationDetail)))));
    }
    json.append(",").append(Member("log", LogArray(record.log)));
    return json + "}\n";
}

}  // namespace quorvin::cli
