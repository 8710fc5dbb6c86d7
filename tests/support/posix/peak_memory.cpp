/*
 * Reports this process's peak resident memory in bytes; Linux gives ru_maxrss in KiB, hence the
 * factor.
 */
#include "tests/support/peak_memory.h"

#include <sys/resource.h>

namespace quorvin::testing {

long long PeakResidentBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

}  // namespace quorvin::testing
