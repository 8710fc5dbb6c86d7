// One vehicle's query from its start to its end, driven by a loop of its own: a tick at once
// when the query has moved on or an answer has arrived, otherwise every 10 ms as the window's
// query tick, until the query can go no further or its time is up; then, one after another, the
// detail of every later violation the list showed.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/vehicle.h"
#include "query/engine_options.h"
#include "query/query_record.h"
#include "query/query_state.h"

namespace quorvin::cli {

enum class Outcome {
    Done,         // the query reached its end
    Halted,       // a page was not recognised, a name not looked up, a page had too few fields;
                  // or the site took a connection and then gave no answer before the time limit,
                  // or the run's deadline came
    Unreachable,  // the time limit came and the site had taken no connection; or the vehicle
                  // was not tried, the site having been unreachable for the vehicle before
};

struct VehicleResult {
    Vehicle vehicle;
    Outcome outcome = Outcome::Done;
    std::string message;         // why it halted or was given up, for people; empty when done
    QueryRecord record;          // what the query took, showed and how it ended
    bool everyViolation = true;  // every violation's detail was asked for, not the first's alone
    // Its time limit came without the site ever taking one of its connections.
    bool siteUnreachable = false;
};

using Clock = std::chrono::steady_clock;

struct QueryLimits {
    std::chrono::seconds timeLimit{60};  // for the vehicle, its every detail included
    // After the query's own four requests, the detail of every later violation, one after
    // another; false keeps to the four.
    bool everyViolation = true;
    // The whole run's end, when it has one: the query is given up there, before its time limit.
    std::optional<Clock::time_point> deadline;
};

// What a query tells while it goes on, from the thread that runs it.
struct QueryEvents {
    // What the request under way asks for ("vehicle lookup", "violation detail 2/5"), each time
    // it changes.
    std::function<void(std::string_view)> stage;
    // The site has taken a connection of the query, the first time it does.
    std::function<void()> reached;
};

VehicleResult RunVehicleQuery(const Vehicle& vehicle, const EngineOptions& options,
                              const QueryLimits& limits, const QueryEvents& events = {});

// The result of a vehicle not tried because the site was unreachable for the one before.
VehicleResult NotTried(const Vehicle& vehicle, bool everyViolation);

// "done", "halted", "unreachable": the outcome's value in JSON.
std::string_view OutcomeName(Outcome outcome);
// The outcome in words, in the user's language: "done" or 完成 ...
std::string OutcomeWord(Outcome outcome);

// What a stage's request asks the site for, in the user's language: "portal page" ...
std::string StageName(Stage stage);

}  // namespace quorvin::cli
