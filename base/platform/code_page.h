// Code page 936 (GBK) through the system's own conversion, one run of characters at a time.
// Both stop at the first character they cannot convert, so that the caller decides what
// becomes of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvin::platform {

// Decodes code page 936 bytes, appending UTF-8 to `out`, up to the first byte sequence that
// does not decode (a byte with no character, a lead byte without its trail byte). Returns the
// number of bytes consumed.
std::size_t DecodeCp936Run(std::string_view bytes, std::string& out);

// Encodes UTF-8, appending code page 936 bytes to `out`, up to the first character that code
// page 936 lacks or the first byte that does not begin a well-formed UTF-8 sequence. Returns
// the number of bytes consumed.
std::size_t EncodeCp936Run(std::string_view utf8, std::string& out);

}  // namespace quorvin::platform
