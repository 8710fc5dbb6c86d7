// A system error number as people read it, for the details of failures. Windows code alone
// includes this.
#pragma once

#include <string>

namespace quorvin::platform {

// "0x80090325 " and the system's own words for `code`, when it has some.
std::string SystemMessage(long code);

}  // namespace quorvin::platform
