/*
 * Runs one vehicle's query to its end on the calling thread and sorts the ending into an outcome
 * and a message. RunVehicleQuery ticks a QueryEngine through TickUntilEnded, first for the query
 * itself and then, when asked, once for each later violation, all against a single end time.
 * Between ticks the loop sleeps in a TickView. The engine's record is read through a reference and
 * is moved into the result last, after the halt reason has been drawn from it.
 */
#include "cli/vehicle_query.h"

#include <exception>

#include "cli/messages.h"
#include "cli/tick_view.h"
#include "query/halt_notice.h"
#include "query/query_engine.h"
#include "query/tables.h"

namespace quorvin::cli {
namespace {

constexpr std::chrono::milliseconds kTick{kQueryTickMsecs};

// Why no TLS session could be made with the host.
std::string TlsReason(const QueryHalt& halt) {
    const std::string name = OneShortLine(halt.tlsName);
    switch (halt.tls.failure) {
        case platform::TlsFailure::Untrusted:
            return Message("the certificate of {1} is not trusted", {name});
        case platform::TlsFailure::NameMismatch:
            return Message("the certificate is not for the name {1}", {name});
        case platform::TlsFailure::Expired:
            return Message("the certificate of {1} has expired or is not valid yet", {name});
        case platform::TlsFailure::Handshake:
        case platform::TlsFailure::None:
            break;
    }
    const std::string detail = OneShortLine(halt.tls.detail);
    return detail.empty() ? Message("the TLS handshake with {1} failed", {name})
                          : Message("the TLS handshake with {1} failed: {2}", {name, detail});
}

// Why a query that can go no further halted.
std::string HaltReason(const QueryRecord& record) {
    const QueryHalt& halt = record.halt;
    switch (halt.cause) {
        case QueryHalt::Cause::LookupFailed:
            return Message("the name {1} could not be looked up", {record.host});
        case QueryHalt::Cause::NoSocket:
            return Message("no socket could be made");
        case QueryHalt::Cause::Error:
            return halt.error;
        case QueryHalt::Cause::TlsFailed:
            return TlsReason(halt);
        case QueryHalt::Cause::ProxyRefused:
            return Message("the proxy {1} refused the connection to the site ({2})",
                           {halt.proxy, std::to_string(halt.proxyStatus)});
        // These two causes have no text of their own, so the reason is worked out from how the
        // answer ended.
        case QueryHalt::Cause::PageNotRecognised:
        case QueryHalt::Cause::None:
            break;
    }
    const std::string stage = StageName(halt.stage);
    const std::string status = OneShortLine(halt.statusLine);
    std::string reason;
    // The order matters: a timeout is told first, and an empty status line comes before the cut
    // short and too long cases, whose texts quote the status.
    if (halt.answerEnd == AnswerEnd::TimedOut) {
        reason = Message("the site stopped answering");
    } else if (halt.statusLine.empty()) {
        reason = Message("the site's answer to the {1} was not recognised (the site sent nothing)",
                         {stage});
    } else if (halt.answerEnd == AnswerEnd::CutShort) {
        reason = Message("the site's answer to the {1} was cut short ({2})", {stage, status});
    } else if (halt.answerEnd == AnswerEnd::TooLong) {
        reason = Message("the site's answer to the {1} was longer than Quorvin reads ({2})",
                         {stage, status});
    } else {
        reason = Message("the site's answer to the {1} was not recognised ({2})", {stage, status});
    }
    if (!halt.location.empty()) {
        reason += Message("; the site moved it to {1}", {OneShortLine(halt.location)});
    }
    return reason;
}

// Ticks `engine` until its query can go no further or `end` has come; false at the end.
// `afterTick` is called after each tick with the stage whose request is to go out or is out.
bool TickUntilEnded(QueryEngine& engine, TickView& view, Clock::time_point end,
                    const std::function<void(Stage)>& afterTick) {
    const QueryRecord& record = engine.Record();
    // Ended is tested before the clock, so a query that finishes on its last tick counts as ended
    // even if the time has run out meanwhile.
    while (!record.Ended()) {
        if (Clock::now() >= end) {
            return false;
        }
        // Taken before the tick, which may advance the stage, so that the two can be compared
        // afterwards.
        const Stage before = engine.State().QueryStage;
        try {
            engine.Timer1Timer();
        } catch (const std::exception&) {
            // The query has halted with the error, which its record keeps.
        }
        const QueryState& state = engine.State();
        afterTick(state.QueryStage);
        // A stage that an answer has just moved the query to goes out at once; otherwise the
        // next tick comes when an answer arrives or after the tick's interval.
        const bool movedOn = !state.Busy && state.QueryStage > before;
        if (!movedOn && !record.Ended()) {
            // Capping the wait at end keeps a sleep from running past the time limit; an ask from
            // the exchange's thread ends it sooner.
            view.WaitForTick(std::min(end, Clock::now() + kTick));
        }
    }
    return true;
}

}  // namespace

VehicleResult RunVehicleQuery(const Vehicle& vehicle, const EngineOptions& options,
                              const QueryLimits& limits, const QueryEvents& events) {
    // Declared before the engine and so destroyed after it, because the engine calls on it for
    // ticks.
    TickView view;
    QueryEngine engine(view, options);
    engine.ResetQuery(vehicle.query);
    const QueryRecord& record = engine.Record();
    const auto timeLimit = Clock::now() + limits.timeLimit;
    // With a limit of 60 s and a deadline 20 s away, the query is given up after 20 s.
    const auto end = limits.deadline ? std::min(timeLimit, *limits.deadline) : timeLimit;
    bool reached = false;
    std::string shown;
    // Tells of the first connection the site took, and of each new stage.
    const auto tell = [&](const std::string& what) {
        if (!reached && engine.SiteReached()) {
            reached = true;
            if (events.reached) {
                events.reached();
            }
        }
        // Ticks repeat the same text many times, so only a change is told; the empty text of
        // Stage::None and Stage::Done is dropped.
        if (what != shown && !what.empty()) {
            shown = what;
            // An empty std::function throws when called, and the events may be left unset.
            if (events.stage) {
                events.stage(what);
            }
        }
    };
    bool ended = TickUntilEnded(engine, view, end, [&](Stage stage) { tell(StageName(stage)); });
    // Then the detail of every later violation, one after another.
    const int violations = static_cast<int>(record.Rows(ResultTable::Violation).size());
    // Row 0 is left out because the query's own requests already asked for the first violation's
    // detail. A halt or the end time stops the loop, leaving later details unread.
    for (int row = 1;
         ended && limits.everyViolation && record.outcome == QueryOutcome::Done && row < violations;
         ++row) {
        // A row that SelectViolation refuses is skipped and the next one tried.
        if (engine.SelectViolation(row)) {
            // Row 1 of 5 violations reads 2/5.
            const std::string what = StageName(Stage::ViolationDetail) + " " +
                                     std::to_string(row + 1) + "/" + std::to_string(violations);
            ended = TickUntilEnded(engine, view, end, [&](Stage) { tell(what); });
        }
    }
    // A last look for a connection taken after the final tick; the empty text tells no stage.
    tell({});
    VehicleResult result{vehicle, Outcome::Done, {}, {}, limits.everyViolation};
    // end was the earlier of the two times, so giving up with the vehicle's own limit still ahead
    // means the run's deadline came.
    if (!ended && Clock::now() < timeLimit) {
        result.outcome = Outcome::Halted;
        result.message = Message("the run's deadline came before the query ended");
    } else if (!ended && engine.SiteReached()) {
        // It took a connection, then gave no whole answer in time: it stalled, or dripped.
        result.outcome = Outcome::Halted;
        result.message = Message("the site stopped answering");
    } else if (!ended) {
        result.outcome = Outcome::Unreachable;
        result.message = Message("the query did not end within {1} s",
                                 {std::to_string(limits.timeLimit.count())});
        // Set on this path alone; a deadline or a stall leaves it false.
        result.siteUnreachable = true;
    } else if (record.outcome != QueryOutcome::Done) {
        result.outcome = Outcome::Halted;
        result.message = HaltReason(record);
    }
    result.record = engine.TakeRecord();  // not copied: a record may hold megabytes
    return result;
}

VehicleResult NotTried(const Vehicle& vehicle, bool everyViolation) {
    VehicleResult result{vehicle,
                         Outcome::Unreachable,
                         Message("the site was unreachable for the previous vehicle; not tried"),
                         {},
                         everyViolation};
    // The record holds just the inputs; siteUnreachable keeps its default of false, since this
    // vehicle was not tried.
    result.record.inputs = vehicle.query;
    return result;
}

// These words are fixed, whereas OutcomeWord passes them through Message for the user's language.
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

std::string OutcomeWord(Outcome outcome) {
    switch (outcome) {
        case Outcome::Done:
            return Message("done");
        case Outcome::Halted:
            return Message("halted");
        case Outcome::Unreachable:
            return Message("unreachable");
    }
    return {};
}

std::string StageName(Stage stage) {
    switch (stage) {
        case Stage::Portal:
            return Message("portal page");
        case Stage::Vehicle:
            return Message("vehicle lookup");
        case Stage::ViolationList:
            return Message("violation list");
        case Stage::ViolationDetail:
            return Message("violation detail");
        // Neither stage has a request to name, so the caller gets an empty text.
        case Stage::None:
        case Stage::Done:
            break;
    }
    return {};
}

}  // namespace quorvin::cli
