// A vehicle's result as readable text: a heading with the vehicle and the outcome (in the user's
// language), the three tables under their names, each cell beside its column's caption, then the
// query's log. What
// the site or the input gave is shown as TerminalText, so the report is safe at a terminal.
#pragma once

#include <string>

#include "cli/report_text.h"
#include "cli/vehicle_query.h"

namespace quorvin::cli {

// With `withLog` false the report has no log.
std::string TextReport(const VehicleResult& result, bool withLog = true);
// The same, written into `text` a piece at a time.
void WriteTextReport(const VehicleResult& result, bool withLog, ReportText& text);

}  // namespace quorvin::cli
