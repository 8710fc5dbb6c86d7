/*
 * Wraps std::getline, so a last line without LF still counts; one trailing CR is dropped.
 */
#include "base/lines.h"

namespace quorvin {

std::optional<std::string> ReadLine(std::istream& in) {
    std::string line;
    if (!std::getline(in, line)) {
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

}  // namespace quorvin
