#include "cli/json_report.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "base/text.h"
#include "cli/totals.h"
#include "query/tables.h"

namespace quorvin::cli {
namespace {

// A table's keys, by column: what its captions are in the schema.
using ColumnKeys = std::array<std::string_view, kColumnCount>;
constexpr ColumnKeys kVehicleKeys = {"plate", "plate_type", "color", "inspection_valid_until",
                                     "status"};
constexpr ColumnKeys kViolationKeys = {"sequence", "time", "place", "offence", "processing"};
constexpr ColumnKeys kDetailKeys = {"code", "offence", "legal_basis", "points", "fine"};

constexpr std::size_t kSequenceColumn = 0;  // of the violation table
constexpr std::size_t kTimeColumn = 1;
constexpr std::size_t kPointsColumn = 3;  // of the detail table
constexpr std::size_t kFineColumn = 4;

// How a column's cells go into JSON.
enum class Cell { Text, WholeNumber, Amount };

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

// A cell's value: a number where the column holds numbers and the cell reads as one, its text
// otherwise.
std::string CellValue(std::string_view cell, Cell kind) {
    if (kind == Cell::WholeNumber) {
        if (const auto number = WholeNumber(cell)) {
            return std::to_string(*number);
        }
    } else if (kind == Cell::Amount) {
        if (const auto cents = AmountInCents(cell)) {
            return AmountText(*cents);
        }
    }
    return JsonString(ShownText(cell));
}

// A row's members from the table's keys to its cells (null for a cell never filled), without
// braces.
std::string RowMembers(const ColumnKeys& keys, const Row& row,
                       const std::array<Cell, kColumnCount>& kinds) {
    std::string members;
    for (std::size_t column = 0; column < keys.size(); ++column) {
        const std::string value =
            column < row.size() ? CellValue(row[column], kinds[column]) : std::string("null");
        members.append(column == 0 ? "" : ",").append(Member(keys[column], value));
    }
    return members;
}

constexpr std::array<Cell, kColumnCount> kTextCells = {Cell::Text, Cell::Text, Cell::Text,
                                                       Cell::Text, Cell::Text};

std::string VehicleObject(const QueryRecord& record) {
    const std::vector<Row>& rows = record.Rows(ResultTable::Vehicle);
    return rows.empty() || rows.front().empty()
               ? "null"
               : "{" + RowMembers(kVehicleKeys, rows.front(), kTextCells) + "}";
}

std::string DetailObject(const Row* detail) {
    std::array<Cell, kColumnCount> kinds = kTextCells;
    kinds[kPointsColumn] = Cell::WholeNumber;
    kinds[kFineColumn] = Cell::Amount;
    return detail == nullptr || detail->empty()
               ? "null"
               : "{" + RowMembers(kDetailKeys, *detail, kinds) + "}";
}

// A violation's members: its cells, its time as ISO 8601 after its time, then its detail.
std::string ViolationObject(const Row& violation, const Row* detail) {
    std::array<Cell, kColumnCount> kinds = kTextCells;
    kinds[kSequenceColumn] = Cell::WholeNumber;
    std::string object = "{";
    for (std::size_t column = 0; column < kViolationKeys.size(); ++column) {
        const bool filled = column < violation.size();
        object.append(column == 0 ? "" : ",")
            .append(Member(kViolationKeys[column],
                           filled ? CellValue(violation[column], kinds[column]) : "null"));
        if (column == kTimeColumn) {
            const auto iso = filled ? IsoLocalTime(violation[column]) : std::nullopt;
            object.append(",").append(Member("time_iso", iso ? JsonString(*iso) : "null"));
        }
    }
    return object + "," + Member("detail", DetailObject(detail)) + "}";
}

// Every violation with its detail, in the list's order.
std::string ViolationsArray(const QueryRecord& record) {
    const std::vector<Row>& violations = record.Rows(ResultTable::Violation);
    std::string array = "[";
    for (std::size_t i = 0; i < violations.size(); ++i) {
        const Row* detail = i < record.details.size() ? &record.details[i] : nullptr;
        array.append(i == 0 ? "" : ",").append(ViolationObject(violations[i], detail));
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

// The number of `width` digits at `at` of `text`, from `least` to `most`.
std::optional<int> Field(std::string_view text, std::size_t at, std::size_t width, int least,
                         int most) {
    int value = 0;
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, first + width, value);
    if (error != std::errc{} || end != first + width || value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

int DaysIn(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

std::optional<std::string> IsoLocalTime(std::string_view cell) {
    const std::string_view text = Trim(cell);
    // "yyyy-mm-dd hh:mm" or "yyyy-mm-dd hh:mm:ss"
    if ((text.size() != 16 && text.size() != 19) || text[4] != '-' || text[7] != '-' ||
        text[10] != ' ' || text[13] != ':' || (text.size() == 19 && text[16] != ':')) {
        return std::nullopt;
    }
    const std::optional<int> year = Field(text, 0, 4, 1, 9999);
    const std::optional<int> month = Field(text, 5, 2, 1, 12);
    if (!year || !month || !Field(text, 8, 2, 1, DaysIn(*year, *month)) ||
        !Field(text, 11, 2, 0, 23) || !Field(text, 14, 2, 0, 59) ||
        (text.size() == 19 && !Field(text, 17, 2, 0, 59))) {
        return std::nullopt;
    }
    std::string iso(text);
    iso[10] = 'T';
    return text.size() == 16 ? iso + ":00" : iso;
}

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

std::string JsonReport(const VehicleResult& result, bool withLog) {
    const Vehicle& vehicle = result.vehicle;
    const QueryRecord& record = result.record;
    std::string json = "{" + Member("schema", std::to_string(kJsonSchema));
    json.append(",").append(Member("province", JsonString(vehicle.query.provinceText)));
    json.append(",").append(Member("plate", JsonString(SitePlate(vehicle))));
    json.append(",").append(
        Member("input", "{" + Member("plate", JsonString(vehicle.givenPlate)) + "," +
                            Member("engine", JsonString(vehicle.query.engine)) + "}"));
    json.append(",").append(Member("outcome", JsonString(OutcomeName(result.outcome))));
    json.append(",").append(
        Member("message", result.message.empty() ? "null" : JsonString(ShownText(result.message))));
    json.append(",").append(Member("vehicle", VehicleObject(record)));
    json.append(",").append(Member("violations", ViolationsArray(record)));
    // Totals of a query that read the first detail alone would count only that one: none.
    json.append(",").append(
        Member("totals", result.everyViolation ? TotalsObject(TotalsOf(record)) : "null"));
    if (withLog) {
        json.append(",").append(Member("log", LogArray(record.log)));
    }
    return json + "}\n";
}

}  // namespace quorvin::cli
