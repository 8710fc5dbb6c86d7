// A host name that no lookup gives an address for, and that never leaves the machine: its first
// label is longer than the 63 characters a name server takes, so the system's resolver refuses
// it before asking anyone. It is still a host name as config.ini's [Site] takes one.
#pragma once

#include <string_view>

namespace quorvin::testing {

inline constexpr std::string_view kUnresolvableHost =
    "quorvin-test-xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.invalid";
static_assert(kUnresolvableHost.find('.') > 63);

}  // namespace quorvin::testing
