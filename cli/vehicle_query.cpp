#include "cli/vehicle_query.h"

#include <exception>

#include "cli/tick_view.h"
#include "query/halt_notice.h"
#include "query/query_engine.h"
#include "query/tables.h"

namespace quorvin::cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kTick{kQueryTickMsecs};

// Why no TLS session could be made with the host.
std::string TlsReason(const QueryHalt& halt) {
    const std::string name = OneShortLine(halt.tlsName);
    switch (halt.tls.failure) {
        case platform::TlsFailure::Untrusted:
            return "the certificate of " + name + " is not trusted";
        case platform::TlsFailure::NameMismatch:
            return "the certificate is not for the name " + name;
        case platform::TlsFailure::Expired:
            return "the certificate of " + name + " has expired or is not valid yet";
        case platform::TlsFailure::Handshake:
        case platform::TlsFailure::None:
            break;
    }
    const std::string detail = OneShortLine(halt.tls.detail);
    return "the TLS handshake with " + name + " failed" + (detail.empty() ? "" : ": " + detail);
}

// Why a query that can go no further halted.
std::string HaltReason(const QueryRecord& record) {
    const QueryHalt& halt = record.halt;
    switch (halt.cause) {
        case QueryHalt::Cause::LookupFailed:
            return "the name " + record.host + " could not be looked up";
        case QueryHalt::Cause::NoSocket:
            return "no socket could be made";
        case QueryHalt::Cause::Error:
            return halt.error;
        case QueryHalt::Cause::TlsFailed:
            return TlsReason(halt);
        case QueryHalt::Cause::PageNotRecognised:
        case QueryHalt::Cause::None:
            break;
    }
    std::string reason =
        "the site's answer to the " + std::string(StageName(halt.stage)) + " was not recognised";
    reason += halt.statusLine.empty() ? " (the site sent nothing)"
                                      : " (" + OneShortLine(halt.statusLine) + ")";
    if (!halt.location.empty()) {
        reason += "; the site moved it to " + OneShortLine(halt.location);
    }
    return reason;
}

// Ticks `engine` until its query can go no further or `deadline` has come; false at the deadline.
// `shown` hears of each stage whose request goes out.
bool TickUntilEnded(QueryEngine& engine, TickView& view, Clock::time_point deadline,
                    const std::function<void(Stage)>& shown) {
    const QueryRecord& record = engine.Record();
    std::optional<Stage> lastShown;
    while (!record.Ended()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        const Stage before = engine.State().QueryStage;
        try {
            engine.Timer1Timer();
        } catch (const std::exception&) {
            // The query has halted with the error, which its record keeps.
        }
        const QueryState& state = engine.State();
        if (state.QueryStage != Stage::Done && state.QueryStage != lastShown) {
            lastShown = state.QueryStage;
            shown(state.QueryStage);
        }
        // A stage that an answer has just moved the query to goes out at once; otherwise the
        // next tick comes when an answer arrives or after the tick's interval.
        const bool movedOn = !state.Busy && state.QueryStage > before;
        if (!movedOn && !record.Ended()) {
            view.WaitForTick(std::min(deadline, Clock::now() + kTick));
        }
    }
    return true;
}

}  // namespace

VehicleResult RunVehicleQuery(const Vehicle& vehicle, const EngineOptions& options,
                              const QueryLimits& limits, const StageShown& shown) {
    TickView view;
    QueryEngine engine(view, options);
    engine.ResetQuery(vehicle);
    const QueryRecord& record = engine.Record();
    const auto deadline = Clock::now() + limits.timeLimit;
    const auto show = [&shown](Stage stage) {
        if (shown) {
            shown(StageName(stage));
        }
    };
    bool ended = TickUntilEnded(engine, view, deadline, show);
    // Then the detail of every later violation, one after another.
    const int violations = static_cast<int>(record.Rows(ResultTable::Violation).size());
    for (int row = 1;
         ended && limits.everyViolation && record.outcome == QueryOutcome::Done && row < violations;
         ++row) {
        if (engine.SelectViolation(row)) {
            const std::string what = std::string(StageName(Stage::ViolationDetail)) + " " +
                                     std::to_string(row + 1) + "/" + std::to_string(violations);
            ended = TickUntilEnded(engine, view, deadline, [&](Stage) {
                if (shown) {
                    shown(what);
                }
            });
        }
    }
    if (!ended && engine.SiteReached()) {
        // It took a connection, then gave no whole answer in time: it stalled, or dripped.
        return {vehicle, Outcome::Halted, "the site stopped answering", record,
                limits.everyViolation};
    }
    if (!ended) {
        return {vehicle, Outcome::Unreachable,
                "the query did not end within " + std::to_string(limits.timeLimit.count()) + " s",
                record, limits.everyViolation};
    }
    if (record.outcome == QueryOutcome::Done) {
        return {vehicle, Outcome::Done, {}, record, limits.everyViolation};
    }
    return {vehicle, Outcome::Halted, HaltReason(record), record, limits.everyViolation};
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
