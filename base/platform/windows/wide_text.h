// UTF-8 and the UTF-16 of Windows' own calls, both ways; Windows code alone includes this.
#pragma once

#include <string>
#include <string_view>

namespace quorvin::platform {

// UTF-8 to UTF-16; a byte that is not UTF-8 becomes U+FFFD.
std::wstring ToWide(std::string_view utf8);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string FromWide(std::wstring_view wide);

}  // namespace quorvin::platform
