/*
 * Polls the thread count until it equals `count` exactly; the count is taken before the deadline
 * is checked, so even a zero bound gets one look.
 */
#include "tests/support/thread_count.h"

#include <thread>

namespace quorvin::testing {

bool ThreadsBackTo(int count, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (RunningThreads() == count) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace quorvin::testing
