/*
 * Drives an engine by calling its timer method from the test's own thread, for one request and its
 * answer or until the view stops ticking. Both ways look at the view about every millisecond and
 * give up at a steady-clock deadline.
 */
#include "tests/support/query_driver.h"

#include <stdexcept>
#include <thread>

namespace quorvin::testing {

using Clock = std::chrono::steady_clock;

void Tick(QueryEngine& engine, RecordingView& view, std::chrono::milliseconds bound) {
    // Read before the tick, because the answer may already have been counted when Timer1Timer
    // returns.
    const int asked = view.tickRequests;
    const bool wasBusy = engine.State().Busy;
    engine.Timer1Timer();
    if (wasBusy || !engine.State().Busy) {
        return;  // nothing was sent
    }
    const auto deadline = Clock::now() + bound;
    while (view.tickRequests == asked) {
        if (Clock::now() > deadline) {
            throw std::runtime_error("no answer within the bound");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine.Timer1Timer();
}

bool RunQuery(QueryEngine& engine, RecordingView& view, std::chrono::milliseconds bound) {
    view.ticking = true;
    const auto deadline = Clock::now() + bound;
    while (view.ticking && Clock::now() < deadline) {
        engine.Timer1Timer();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !view.ticking;
}

}  // namespace quorvin::testing
