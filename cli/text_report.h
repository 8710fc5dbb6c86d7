// A vehicle's result as readable text: a heading with the vehicle and the outcome, the three
// tables under their names, each cell beside its column's caption, then the query's log. What
// the site or the input gave is shown as TerminalText, so the report is safe at a terminal.
#pragma once

#include <string>

#include "cli/vehicle_query.h"

namespace quorvin::cli {

std::string TextReport(const VehicleResult& result);

}  // namespace quorvin::cli
