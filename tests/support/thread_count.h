// How many threads this process runs, as the system counts them: a thread that has ended is
// no longer counted, whether or not anybody has joined it.
#pragma once

#include <chrono>

namespace quorvin::testing {

int RunningThreads();

// Waits (polling, at most `bound`) until this process runs `count` threads; whether it did.
bool ThreadsBackTo(int count, std::chrono::milliseconds bound);

}  // namespace quorvin::testing
