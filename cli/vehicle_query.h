// One vehicle's query from its start to its end, driven by a loop of its own: a tick at once
// when the query has moved on or an answer has arrived, otherwise every 10 ms as the window's
// query tick, until the query can go no further or the time limit is reached; then, one after
// another, the detail of every later violation the list showed.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "cli/vehicle.h"
#include "query/engine_options.h"
#include "query/query_record.h"
#include "query/query_state.h"

namespace quorvin::cli {

enum class Outcome {
    Done,         // the query reached its end
    Halted,       // a page was not recognised, a name not looked up, a page had too few fields;
                  // or the site took a connection and then gave no answer before the time limit
    Unreachable,  // it had not ended when the time limit came, no connection having been made
};

struct VehicleResult {
    Vehicle vehicle;
    Outcome outcome = Outcome::Done;
    std::string message;         // why it halted or was given up; empty when done
    QueryRecord record;          // what the query took, showed and how it ended
    bool everyViolation = true;  // every violation's detail was asked for, not the first's alone
};

struct QueryLimits {
    std::chrono::seconds timeLimit{60};  // for the vehicle, its every detail included
    // After the query's own four requests, the detail of every later violation, one after
    // another; false keeps to the four.
    bool everyViolation = true;
};

// Called with what the request under way asks for ("vehicle lookup", "violation detail 2/5"),
// each time it changes.
using StageShown = std::function<void(std::string_view)>;

VehicleResult RunVehicleQuery(const Vehicle& vehicle, const EngineOptions& options,
                              const QueryLimits& limits, const StageShown& shown = {});

// "done", "halted", "unreachable".
std::string_view OutcomeName(Outcome outcome);

// What a stage's request asks the site for: "portal page", "vehicle lookup" ...
std::string_view StageName(Stage stage);

}  // namespace quorvin::cli
