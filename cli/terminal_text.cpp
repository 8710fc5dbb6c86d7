/*
 * Rewrites text for a terminal in two steps: ShownText prepares it, then a walk over its UTF-8
 * sequences copies, escapes or replaces each one.
 */
#include "cli/terminal_text.h"

#include <cstdio>

#include "base/text.h"

namespace quorvin::cli {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::string Escaped(const char* format, unsigned code) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, code);
    return escape;
}

}  // namespace

std::string TerminalText(std::string_view text) {
    const std::string shown = ShownText(text);
    std::string_view rest = shown;
    std::string safe;
    safe.reserve(rest.size());
    while (!rest.empty()) {
        const std::size_t length = Utf8SequenceLength(rest);
        const auto lead = static_cast<unsigned char>(rest.front());
        if (length == 0) {
            safe.append(kReplacement);
            // Dropping one byte keeps the loop moving, since a length of 0 would leave rest as it
            // was.
            rest.remove_prefix(1);
            continue;
        }
        if (lead == '\n') {
            safe.append("\\n");
        } else if (lead == '\r') {
            safe.append("\\r");
        } else if ((lead < 0x20 && lead != '\t') || lead == 0x7F) {
            safe.append(Escaped("\\x%02X", lead));
        } else if (lead == 0xC2 && static_cast<unsigned char>(rest[1]) < 0xA0) {
            safe.append(Escaped("\\u%04X", static_cast<unsigned char>(rest[1])));  // U+0080..9F
        } else {
            safe.append(rest.substr(0, length));
        }
        rest.remove_prefix(length);
    }
    return safe;
}

}  // namespace quorvin::cli
