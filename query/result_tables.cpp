#include "query/result_tables.h"

#include <algorithm>
#include <array>

#include "base/text.h"

namespace quorvin {
namespace {

constexpr std::string_view kColon = "：";
constexpr std::string_view kUnprocessed = "违法未处理";

std::string& At(FieldList& fields, size_t index) {
    if (index >= fields.size()) {
        throw ListIndexError(index);
    }
    return fields[index];
}

// The detail labels, in the order of the detail table's columns.
constexpr std::array<std::string_view, 5> kDetailLabels = {
    "违法代码", "违法行为", "处罚依据", "违法积分", "罚款金额",
};

}  // namespace

ListIndexError::ListIndexError(size_t index)
    : std::runtime_error("List index out of bounds (" + std::to_string(index) + ")") {}

FieldList SplitFields(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    FieldList fields;
    size_t pos = 0;
    // Both next positions are remembered and searched for again only once `pos` has passed them. A
    // delimiter that does not occur gives npos, which is never below `pos`, so it is not looked
    // for twice.
    size_t separator = text.find(kFieldSeparator);
    size_t lineBreak = text.find_first_of("\r\n");
    while (pos < text.size()) {
        if (separator < pos) {
            separator = text.find(kFieldSeparator, pos);
        }
        if (lineBreak < pos) {
            lineBreak = text.find_first_of("\r\n", pos);
        }
        // text.size() wins when neither delimiter is left, so the last field runs to the end of
        // the text. `end` can then not equal a separator of npos.
        const size_t end = std::min({separator, lineBreak, text.size()});
        fields.emplace_back(text.substr(pos, end - pos));
        pos = end;
        if (end == separator) {
            pos += kFieldSeparator.size();
            continue;
        }
        // CR and LF are each optional here, so CR LF is passed as one break: "A\r\n\r\nB" gives
        // "A", "" and "B".
        if (pos < text.size() && text[pos] == '\r') {
            ++pos;
        }
        if (pos < text.size() && text[pos] == '\n') {
            ++pos;
        }
    }
    return fields;
}

bool ShowVehicle(RecordWriter& rows, const std::string& plateText, std::string_view text) {
    return ShowVehicle(rows, plateText, SplitFields(text));
}

bool ShowVehicle(RecordWriter& rows, const std::string& plateText, FieldList fields) {
    const bool unprocessed = fields.size() > 3 && fields[3] == kUnprocessed;
    const int row = rows.AddRow(ResultTable::Vehicle);
    rows.SetCaption(ResultTable::Vehicle, row, plateText);
    for (size_t i = 0; i < 4 && i < fields.size(); ++i) {
        rows.AppendSubItem(ResultTable::Vehicle, row, std::move(fields[i]));
    }
    // With fewer than four fields the status is missing, and that is the error reported.
    if (fields.size() < 4) {
        throw ListIndexError(3);
    }
    return unprocessed;
}

void ShowViolation(RecordWriter& rows, std::string_view text) {
    ShowViolation(rows, SplitFields(text));
}

void ShowViolation(RecordWriter& rows, FieldList fields) {
    const int row = rows.AddRow(ResultTable::Violation);
    rows.SetCaption(ResultTable::Violation, row, std::move(At(fields, 0)));
    rows.AppendSubItem(ResultTable::Violation, row, SpacedDateTime(At(fields, 1)));
    for (size_t i = 2; i <= 4; ++i) {
        rows.AppendSubItem(ResultTable::Violation, row, std::move(At(fields, i)));
    }
}

std::string SpacedDateTime(std::string_view time) {
    const auto digits = [time](std::initializer_list<size_t> at) {
        return std::all_of(at.begin(), at.end(), [time](size_t i) {
            return i < time.size() && time[i] >= '0' && time[i] <= '9';
        });
    };
    // Like `digits`, this checks the position against the length first, so a short text fails the
    // pattern instead of being read past its end.
    const auto is = [time](size_t i, char c) { return i < time.size() && time[i] == c; };
    const bool date = digits({0, 1, 2, 3, 5, 6, 8, 9}) && is(4, '-') && is(7, '-');
    const bool hoursMinutes = digits({10, 11, 13, 14}) && is(12, ':');
    const bool seconds = time.size() == 18 && is(15, ':') && digits({16, 17});
    // Only 15 characters, or 18 with seconds, pass. "2026-11-02 08:15" has 16 and a blank at
    // position 10, so it comes back unchanged and no second blank is added.
    if (!date || !hoursMinutes || (time.size() != 15 && !seconds)) {
        return std::string(time);
    }
    return std::string(time.substr(0, 10)) + " " + std::string(time.substr(10));
}

void ShowViolationDetail(RecordWriter& rows, std::string_view text) {
    ShowDetailRow(rows, DetailRow(SplitFields(text)));
}

// Each cell's value is taken from the last field whose label (its own, or that of the field with
// a "：" before it) is the cell's; a field gives its value to one cell at most, so it is moved.
Row DetailRow(FieldList fields) {
    std::array<std::size_t, kDetailLabels.size()> source;  // the field a cell's value is in
    source.fill(fields.size());
    std::size_t labelled = fields.size();  // the last field with a "："
    std::string label;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A field without "：" keeps the previous field's label and value.
        if (const size_t colon = fields[i].find(kColon); colon != std::string::npos) {
            labelled = i;
            label = AsciiLower(std::string_view(fields[i]).substr(0, colon));
        }
        for (size_t k = 0; k < kDetailLabels.size(); ++k) {
            if (label == kDetailLabels[k]) {
                source[k] = labelled;
            }
        }
    }
    Row cells(kDetailLabels.size());
    for (size_t k = 0; k < kDetailLabels.size(); ++k) {
        if (source[k] < fields.size()) {
            std::string& field = fields[source[k]];
            cells[k] = std::move(field.erase(0, field.find(kColon) + kColon.size()));
        }
    }
    return cells;
}

void ShowDetailRow(RecordWriter& rows, Row cells) {
    const int row = rows.AddRow(ResultTable::ViolationDetail);
    rows.SetCaption(ResultTable::ViolationDetail, row, std::move(cells[0]));
    for (size_t k = 1; k < cells.size(); ++k) {
        rows.AppendSubItem(ResultTable::ViolationDetail, row, std::move(cells[k]));
    }
}

}  // namespace quorvin
