// The three result rows: a cleaned text is split into its field list and shown as a row of the
// vehicle, violation or violation-detail table.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "query/query_record.h"

namespace quorvin {

// A read or write of a field list at an index it does not have.
class ListIndexError : public std::runtime_error {
public:
    explicit ListIndexError(size_t index);
};

using FieldList = std::vector<std::string>;

// What ends a field in a cleaned text, besides a line break.
inline constexpr std::string_view kFieldSeparator = "、";

// Splits at every "、" and every line break (CR LF, lone CR, lone LF). A break at the very end
// adds no empty field, two in a row give an empty field, an empty text gives none; a NUL ends
// the text.
FieldList SplitFields(std::string_view text);

// Each of the three takes a cleaned text, or its field list split already (SplitFields), as a
// long answer's is on the thread that took the answer apart; the fields go into the record.

// Adds the vehicle row (caption plateText, then plate type, colour, end of inspection validity,
// status) and returns whether the status is "违法未处理". With fewer than four fields the row
// stays as far as it was filled and ListIndexError(3) is thrown.
bool ShowVehicle(RecordWriter& rows, const std::string& plateText, std::string_view text);
bool ShowVehicle(RecordWriter& rows, const std::string& plateText, FieldList fields);

// Adds the violation row: number, time, place, act, handling state. Throws ListIndexError at
// the first missing field; the row stays as far as it was filled. The time shows its date and
// its time apart (see SpacedDateTime).
void ShowViolation(RecordWriter& rows, std::string_view text);
void ShowViolation(RecordWriter& rows, FieldList fields);

// A time cell as the table shows it: the cleaning removes every blank, so a date run into a time
// ("2026-11-0208:15" or "2026-11-0208:15:30") gets its blank back; any other text is left as it
// is.
std::string SpacedDateTime(std::string_view time);

// Adds the detail row from cells "label：value" in any order: violation code, act, legal basis,
// penalty points, fine. A column whose label is missing stays empty.
void ShowViolationDetail(RecordWriter& rows, std::string_view text);
// The same in two steps, the first of which a long answer's thread takes: the detail row's five
// cells from the detail's field list (DetailRow), then that row added (ShowDetailRow).
Row DetailRow(FieldList fields);
void ShowDetailRow(RecordWriter& rows, Row cells);

}  // namespace quorvin
