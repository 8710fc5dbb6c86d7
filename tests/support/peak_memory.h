// The most memory this process has held at once, as the system counts it.
#pragma once

namespace quorvin::testing {

// Peak resident (working-set) size in bytes.
long long PeakResidentBytes();

}  // namespace quorvin::testing
