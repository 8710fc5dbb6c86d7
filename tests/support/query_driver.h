// Driving an engine as the window does, for tests: ticks, and the tick the engine asks for once
// an answer has arrived. Every wait is bounded.
#pragma once

#include <chrono>

#include "query/query_engine.h"
#include "tests/support/recording_view.h"

namespace quorvin::testing {

// One tick, and when it sent a request, the tick that deals with its answer: afterwards the
// engine shows the outcome of that request, as after one tick of a synchronous exchange.
// Fails the bound after `bound`, which leaves room for a loaded machine under Wine: a refused
// connection's answer once took over 10 s there.
void Tick(QueryEngine& engine, RecordingView& view,
          std::chrono::milliseconds bound = std::chrono::seconds(30));

// Ticks every millisecond, and at once when asked, until the view's tick has been stopped (the
// query is over or halted) or `bound` has passed. Exceptions from the engine go on to the test.
// True when the tick stopped.
bool RunQuery(QueryEngine& engine, RecordingView& view,
              std::chrono::milliseconds bound = std::chrono::seconds(10));

}  // namespace quorvin::testing
