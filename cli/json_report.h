// A vehicle's result as one line of JSON: {"province", "plate", "engine", "outcome", "message",
// "vehicle", "violation", "detail", "log"}. Each table is an object from its column captions to
// the row's cells (null for a cell never filled), or null when the table has no row; "message"
// says why a query halted or was given up, null when it is done.
#pragma once

#include <string>
#include <string_view>

#include "cli/vehicle_query.h"

namespace quorvin::cli {

std::string JsonReport(const VehicleResult& result);

// `utf8` as a JSON string, quotes included: '"', '\', control characters and U+2028 and U+2029
// (which end a line for some readers) escaped, a byte that is not UTF-8 as U+FFFD, the rest as it
// is.
std::string JsonString(std::string_view utf8);

}  // namespace quorvin::cli
