// The Windows heap gives a block of more than half a MiB straight from VirtualAlloc, and back to
// the system when it is freed: there is nothing to set.
#include "base/platform/memory.h"

namespace quorvin::platform {

void ReturnLargeBlocks() {}

}  // namespace quorvin::platform
