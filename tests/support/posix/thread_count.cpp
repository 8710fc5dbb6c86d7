#include "tests/support/thread_count.h"

#include <filesystem>

namespace quorvin::testing {

// Linux lists each thread of a process in /proc/PID/task until it has ended.
int RunningThreads() {
    int count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error)) {
        ++count;
    }
    return count;
}

}  // namespace quorvin::testing
