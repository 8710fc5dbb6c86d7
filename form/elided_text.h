// A long text as a window shows it: no cell or log line is laid out longer than
// kShownCharacters characters, so that a page of megabytes costs the window no more than a
// short one. The whole text stays in the query's record, where copying a row and quorvin-query
// take it from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvin::form {

inline constexpr std::size_t kShownCharacters = 1000;
inline constexpr std::string_view kEllipsis = "…";

// `utf8` when it has at most kShownCharacters characters; otherwise its first kShownCharacters
// characters (never cut inside one) and kEllipsis.
inline std::string ElidedText(std::string_view utf8) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const bool starts = (static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80;
        if (starts && characters++ == kShownCharacters) {
            return std::string(utf8.substr(0, at)).append(kEllipsis);
        }
    }
    return std::string(utf8);
}

}  // namespace quorvin::form
