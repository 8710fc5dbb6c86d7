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

// A member's name and its colon; its value follows.
ReportText& Key(ReportText& json, std::string_view key) {
    return json.append(JsonString(key)).append(":");
}

// A text of the site's as it is shown, as a JSON string, converted a part at a time.
ReportText& ShownString(ReportText& json, std::string_view text) {
    json.append("\"").AppendConverted(text, [](std::string_view part) {
        const std::string string = JsonString(ShownText(part));
        return string.substr(1, string.size() - 2);  // without its quotes
    });
    return json.append("\"");
}

// A cell's value: a number where the column holds numbers and the cell reads as one, its text
// otherwise.
ReportText& CellValue(ReportText& json, std::string_view cell, Cell kind) {
    if (kind == Cell::WholeNumber) {
        if (const auto number = WholeNumber(cell)) {
            return json.append(std::to_string(*number));
        }
    } else if (kind == Cell::Amount) {
        if (const auto cents = AmountInCents(cell)) {
            return json.append(AmountText(*cents));
        }
    }
    return ShownString(json, cell);
}

// A cell's value, or null for a cell never filled.
ReportText& CellValue(ReportText& json, const Row& row, std::size_t column, Cell kind) {
    return column < row.size() ? CellValue(json, row[column], kind) : json.append("null");
}

// A row's members from the table's keys to its cells (null for a cell never filled), without
// braces.
void RowMembers(ReportText& json, const ColumnKeys& keys, const Row& row,
                const std::array<Cell, kColumnCount>& kinds) {
    for (std::size_t column = 0; column < keys.size(); ++column) {
        CellValue(Key(json.append(column == 0 ? "" : ","), keys[column]), row, column,
                  kinds[column]);
    }
}

constexpr std::array<Cell, kColumnCount> kTextCells = {Cell::Text, Cell::Text, Cell::Text,
                                                       Cell::Text, Cell::Text};

void VehicleObject(ReportText& json, const QueryRecord& record) {
    const std::vector<Row>& rows = record.Rows(ResultTable::Vehicle);
    if (rows.empty() || rows.front().empty()) {
        json.append("null");
        return;
    }
    json.append("{");
    RowMembers(json, kVehicleKeys, rows.front(), kTextCells);
    json.append("}");
}

void DetailObject(ReportText& json, const Row* detail) {
    std::array<Cell, kColumnCount> kinds = kTextCells;
    kinds[kPointsColumn] = Cell::WholeNumber;
    kinds[kFineColumn] = Cell::Amount;
    if (detail == nullptr || detail->empty()) {
        json.append("null");
        return;
    }
    json.append("{");
    RowMembers(json, kDetailKeys, *detail, kinds);
    json.append("}");
}

// A violation's members: its cells, its time as ISO 8601 after its time, then its detail.
void ViolationObject(ReportText& json, const Row& violation, const Row* detail) {
    std::array<Cell, kColumnCount> kinds = kTextCells;
    kinds[kSequenceColumn] = Cell::WholeNumber;
    json.append("{");
    for (std::size_t column = 0; column < kViolationKeys.size(); ++column) {
        CellValue(Key(json.append(column == 0 ? "" : ","), kViolationKeys[column]), violation,
                  column, kinds[column]);
        if (column == kTimeColumn) {
            const auto iso =
                column < violation.size() ? IsoLocalTime(violation[column]) : std::nullopt;
            Key(json.append(","), "time_iso").append(iso ? JsonString(*iso) : "null");
        }
    }
    DetailObject(Key(json.append(","), "detail"), detail);
    json.append("}");
}

// Every violation with its detail, in the list's order.
void ViolationsArray(ReportText& json, const QueryRecord& record) {
    const std::vector<Row>& violations = record.Rows(ResultTable::Violation);
    json.append("[");
    for (std::size_t i = 0; i < violations.size(); ++i) {
        const Row* detail = i < record.details.size() ? &record.details[i] : nullptr;
        ViolationObject(json.append(i == 0 ? "" : ","), violations[i], detail);
    }
    json.append("]");
}

void TotalsObject(ReportText& json, const Totals& totals) {
    Key(json.append("{"), "violations").append(std::to_string(totals.violations));
    Key(json.append(","), "points").append(std::to_string(totals.points));
    Key(json.append(","), "fines").append(AmountText(totals.fineCents));
    Key(json.append(","), "details_read").append(std::to_string(totals.detailsRead));
    json.append("}");
}

void LogArray(ReportText& json, const std::deque<std::string>& log) {
    json.append("[");
    bool first = true;
    for (const std::string& line : log) {
        ShownString(json.append(first ? "" : ","), line);
        first = false;
    }
    json.append("]");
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
    return WholeReport([&](ReportText& json) { WriteJsonReport(result, withLog, json); });
}

void WriteJsonReport(const VehicleResult& result, bool withLog, ReportText& json) {
    const Vehicle& vehicle = result.vehicle;
    const QueryRecord& record = result.record;
    Key(json.append("{"), "schema").append(std::to_string(kJsonSchema));
    Key(json.append(","), "province").append(JsonString(vehicle.query.provinceText));
    Key(json.append(","), "plate").append(JsonString(SitePlate(vehicle)));
    Key(Key(json.append(","), "input").append("{"), "plate").append(JsonString(vehicle.givenPlate));
    Key(json.append(","), "engine").append(JsonString(vehicle.query.engine)).append("}");
    Key(json.append(","), "outcome").append(JsonString(OutcomeName(result.outcome)));
    if (result.message.empty()) {
        Key(json.append(","), "message").append("null");
    } else {
        ShownString(Key(json.append(","), "message"), result.message);
    }
    VehicleObject(Key(json.append(","), "vehicle"), record);
    ViolationsArray(Key(json.append(","), "violations"), record);
    // Totals of a query that read the first detail alone would count only that one: none.
    Key(json.append(","), "totals");
    if (result.everyViolation) {
        TotalsObject(json, TotalsOf(record));
    } else {
        json.append("null");
    }
    if (withLog) {
        LogArray(Key(json.append(","), "log"), record.log);
    }
    json.append("}\n");
}

}  // namespace quorvin::cli
