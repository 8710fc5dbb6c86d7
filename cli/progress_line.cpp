/*
 * Keeps one line of progress rewritten in place. Show remembers the width it wrote, and the next
 * Show or Clear uses that to cover what is left over.
 */
#include "cli/progress_line.h"

namespace quorvin::cli {
namespace {

// The first byte of a UTF-8 sequence whose character is U+1100 or later: E1 84 80 on.
bool StartsWideCharacter(std::string_view utf8, std::size_t at) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead >= 0xF0) {
        return true;
    }
    if (lead < 0xE1) {
        return false;
    }
    // Lead byte E1 covers characters on both sides of U+1100, so the second byte decides; a
    // sequence cut off after E1 counts as narrow.
    return lead > 0xE1 ||
           (at + 1 < utf8.size() && static_cast<unsigned char>(utf8[at + 1]) >= 0x84);
}

}  // namespace

std::size_t TerminalColumns(std::string_view utf8) {
    std::size_t columns = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80) {  // not a continuation byte
            columns += StartsWideCharacter(utf8, at) ? 2 : 1;
        }
    }
    return columns;
}

void ProgressLine::Show(std::string_view text) {
    if (!m_write) {
        return;
    }
    const std::size_t columns = TerminalColumns(text);
    std::string line = "\r" + std::string(text);
    // After "abcdef" (6 columns), "京" takes 2, so 4 blanks follow it.
    if (columns < m_columns) {
        line.append(m_columns - columns, ' ');
    }
    m_write(line);
    m_columns = columns;
}

void ProgressLine::Clear() {
    if (!m_write || m_columns == 0) {
        return;
    }
    m_write("\r" + std::string(m_columns, ' ') + "\r");
    m_columns = 0;
}

}  // namespace quorvin::cli
