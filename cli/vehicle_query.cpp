#include "cli/vehicle_query.h"

#include <exception>

#include "form/form_layout.h"
#include "query/query_engine.h"

namespace quorvin::cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kTick{form::kQueryTickMsecs};

// The host a stage's connection looked up.
std::string HostOf(Stage kind, const EngineOptions& options) {
    if (options.site) {
        return options.site->host;
    }
    return kind == Stage::Portal ? options.hosts.portal : options.hosts.query;
}

// Why a query whose tick stopped before its end halted.
std::string HaltReason(const QueryEngine& engine, const EngineOptions& options) {
    using TransferOutcome = TransferResult::Outcome;
    const Stage kind = engine.State().RequestKind;
    switch (engine.LastExchangeOutcome().value_or(TransferOutcome::Answered)) {
        case TransferOutcome::LookupFailed:
            return "the name " + HostOf(kind, options) + " could not be looked up";
        case TransferOutcome::NoSocket:
            return "no socket could be made";
        case TransferOutcome::Answered:
        case TransferOutcome::ConnectFailed:
            break;
    }
    return "the site's answer to the " + std::string(StageName(kind)) + " was not recognised";
}

VehicleResult Finish(const Vehicle& vehicle, Outcome outcome, std::string message,
                     const VehicleView& view) {
    return {vehicle, outcome, std::move(message), view.Record()};
}

}  // namespace

VehicleResult RunVehicleQuery(const Vehicle& vehicle, const EngineOptions& options,
                              std::chrono::seconds timeLimit, const StageShown& shown) {
    VehicleView view(vehicle);
    QueryEngine engine(view, options);
    engine.ResetQuery();
    const auto deadline = Clock::now() + timeLimit;
    std::optional<Stage> lastShown;
    while (view.Ticking()) {
        if (Clock::now() >= deadline) {
            return Finish(
                vehicle, Outcome::Unreachable,
                "the query did not end within " + std::to_string(timeLimit.count()) + " s", view);
        }
        const Stage before = engine.State().QueryStage;
        try {
            engine.Timer1Timer();
        } catch (const std::exception& error) {
            return Finish(vehicle, Outcome::Halted, error.what(), view);
        }
        const QueryState& state = engine.State();
        if (shown && state.QueryStage != Stage::Done && state.QueryStage != lastShown) {
            lastShown = state.QueryStage;
            shown(state.QueryStage);
        }
        // A stage that an answer has just moved the query to goes out at once; otherwise the
        // next tick comes when an answer arrives or after the tick's interval.
        const bool movedOn = !state.Busy && state.QueryStage > before;
        if (!movedOn) {
            view.WaitForTick(std::min(deadline, Clock::now() + kTick));
        }
    }
    if (engine.State().QueryStage == Stage::Done) {
        return Finish(vehicle, Outcome::Done, {}, view);
    }
    return Finish(vehicle, Outcome::Halted, HaltReason(engine, options), view);
}

std::string_view OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Done:
            return "done";
        case Outcome::Halted:
            return "halted";
        case Outcome::Unreachable:
            return "unreachable";
    }
    return {};
}

std::string_view StageName(Stage stage) {
    switch (stage) {
        case Stage::Portal:
            return "portal page";
        case Stage::Vehicle:
            return "vehicle lookup";
        case Stage::ViolationList:
            return "violation list";
        case Stage::ViolationDetail:
            return "violation detail";
        case Stage::None:
        case Stage::Done:
            break;
    }
    return {};
}

}  // namespace quorvin::cli
