// A run of vehicles (a batch's, or the command line's one): up to N queried at once, each over
// an engine of its own, their starts spaced by a delay, every result handed over in the input's
// order as soon as it and those before it are there. The input is read ahead only a little, and
// only a few results wait for one before them, so a batch of any length takes little memory.
// Once the site has been unreachable for a vehicle's whole time limit, with no vehicle reaching
// it since that vehicle started, the vehicles after it are not tried (unless told to keep
// trying) until one reaches it again; a deadline ends the whole run.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/vehicle.h"
#include "cli/vehicle_query.h"
#include "query/engine_options.h"

namespace quorvin::cli {

// What comes next from the input: a vehicle, or a line that is none, or the reason the input
// could not be read to its end.
struct RunItem {
    int line = 0;  // the batch's line number; 0 for the command line's vehicle
    std::optional<Vehicle> vehicle;
    std::string malformed;   // why the line is no vehicle
    std::string unreadable;  // why the input ends here, before its end
};

struct RunSettings {
    EngineOptions options;
    QueryLimits limits;  // its deadline is the run's
    int jobs = 1;
    std::chrono::milliseconds delay{0};  // the least time between two vehicles' starts
    bool keepTrying = false;             // try every vehicle, the site unreachable or not
};

// What the run hands over, on the thread that called RunVehicles, in the input's order.
struct RunReports {
    // A vehicle's result; false stops the run (the report could not be written).
    std::function<bool(const RunItem& item, const VehicleResult& result)> result;
    // A line that is no vehicle, or the input's failure.
    std::function<void(const RunItem& item)> other;
    // What a vehicle's query is doing, from the thread that runs it.
    std::function<void(const RunItem& item, std::string_view stage)> progress;
};

struct RunEnd {
    // The run's deadline came before the input's end: the line from which on nothing was
    // queried, when there was one.
    std::optional<int> notQueriedFrom;
    bool stopped = false;  // a report could not be written
};

// Takes the items `next` gives (nothing at the input's end; it is called on a thread of its own,
// and may wait for its input) and runs them.
RunEnd RunVehicles(std::function<std::optional<RunItem>()> next, const RunSettings& settings,
                   const RunReports& reports);

}  // namespace quorvin::cli
