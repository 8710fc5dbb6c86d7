// One line of progress at a terminal, rewritten in place: each text replaces the one before it
// (a carriage return, the text, blanks over what is left of the longer one before it).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorvin::cli {

class ProgressLine {
public:
    // `write` takes UTF-8 text for the stream the line goes to; nothing is written unless that
    // stream is a terminal, where a line can be rewritten.
    ProgressLine(std::function<void(std::string_view)> write, bool atTerminal)
        : m_write(atTerminal ? std::move(write) : nullptr) {}

    void Show(std::string_view text);
    // Blanks the line out, leaving the cursor at its start for whatever comes next.
    void Clear();

private:
    std::function<void(std::string_view)> m_write;
    std::size_t m_columns = 0;  // how wide the text shown is
};

// How many terminal columns `utf8` takes at most: two for each character from U+1100 on (where
// the wide ones begin, Chinese among them), one for every other.
std::size_t TerminalColumns(std::string_view utf8);

}  // namespace quorvin::cli
