// The port of the stand-in site that the end-to-end tests query: on Linux a process of their
// own; for the Windows programs under Wine, the Linux process that ctest started beforehand.
#pragma once

namespace quorvin::testing {

int StandinSitePort();

}  // namespace quorvin::testing
