// A long text as a window shows it: no cell or log line is laid out longer than
// kShownCharacters characters, so that a page of megabytes costs the window no more than a
// short one. A cell's whole text stays in the query's record, where copying a row takes it from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/text.h"

namespace quorvin::form {

inline constexpr std::size_t kShownCharacters = 1000;

// `utf8` when it has at most kShownCharacters characters; otherwise its first kShownCharacters
// characters and "…".
inline std::string ElidedText(std::string_view utf8) {
    return Elided(utf8, kShownCharacters);
}

}  // namespace quorvin::form
