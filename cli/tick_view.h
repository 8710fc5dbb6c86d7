// quorvin-query's query view: nothing is shown while a query runs (its report is written from
// the engine's record at the end), so it only carries the engine's wish for a tick from the
// exchange's thread to the loop that ticks.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "query/query_view.h"

namespace quorvin::cli {

class TickView : public QueryView {
public:
    void RequestQueryTick() override;
    // Waits until a tick is asked for or `until`, whichever comes first, and takes the ask.
    void WaitForTick(std::chrono::steady_clock::time_point until);

private:
    std::mutex m_mutex;
    std::condition_variable m_asked;
    bool m_tickAsked = false;  // guarded by m_mutex
};

}  // namespace quorvin::cli
