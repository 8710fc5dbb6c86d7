// glibc raises its threshold for taking a block straight from the system each time such a block
// is freed, up to 32 MiB: later blocks of megabytes then come from the threads' own heaps, which
// keep them once they are freed. A fixed threshold keeps it where it is.
#include "base/platform/memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quorvin::platform {

void ReturnLargeBlocks() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
}

}  // namespace quorvin::platform
