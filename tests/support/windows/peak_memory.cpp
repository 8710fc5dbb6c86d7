/*
 * Asks Windows for the largest working set this process has had so far and returns it in bytes.
 */
#include "tests/support/peak_memory.h"

#include <windows.h>

#include <psapi.h>

namespace quorvin::testing {

long long PeakResidentBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long long>(counters.PeakWorkingSetSize);
}

}  // namespace quorvin::testing
