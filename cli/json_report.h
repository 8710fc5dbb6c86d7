// A vehicle's result as one line of JSON, schema 1 (docs/quorvin-query.schema.json):
// {"schema": 1, "province", "plate" (as the site shows it), "input" {"plate", "engine"} (as
// given), "outcome" ("done", "halted", "unreachable"), "message" (why it halted or was given
// up; null when done), "vehicle", "violations" (each with its "detail"), "totals", "log"}. Keys
// are English; a cell the site's page left unfilled is null, a table without a row null, and
// the cells that hold numbers (a violation's sequence, points and fine) are JSON numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/report_text.h"
#include "cli/vehicle_query.h"

namespace quorvin::cli {

// The JSON schema's version, on every line.
inline constexpr int kJsonSchema = 1;

// With `withLog` false the line has no "log".
std::string JsonReport(const VehicleResult& result, bool withLog = true);
// The same, written into `json` a piece at a time.
void WriteJsonReport(const VehicleResult& result, bool withLog, ReportText& json);

// `utf8` as a JSON string, quotes included: '"', '\', control characters and U+2028 and U+2029
// (which end a line for some readers) escaped, a byte that is not UTF-8 as U+FFFD, the rest as it
// is.
std::string JsonString(std::string_view utf8);

// A violation's time as ISO 8601 local time, "2026-11-02T08:15:00", when the cell reads as a
// date and a time ("2026-11-02 08:15", seconds too); nothing otherwise.
std::optional<std::string> IsoLocalTime(std::string_view cell);

}  // namespace quorvin::cli
