// Reading text a line at a time, whatever ends its lines.
#pragma once

#include <istream>
#include <optional>
#include <string>

namespace quorvin {

// The next line of `in` without its line end (LF, or CR LF); nothing at the end of the input.
// A CR elsewhere in the line stays.
std::optional<std::string> ReadLine(std::istream& in);

}  // namespace quorvin
