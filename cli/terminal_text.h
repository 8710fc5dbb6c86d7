// Text from the site or from a batch as a terminal may be given it: no byte that a terminal
// takes as a command (an escape sequence, a bell, a carriage return that lets the next text
// overwrite a line) goes out raw.
#pragma once

#include <string>
#include <string_view>

namespace quorvin::cli {

// `text` with every control character but the tab shown as a visible escape: a C0 control or
// DEL as "\x1B", "\x7F" (a line feed and a carriage return inside a value as "\n" and "\r"), a
// C1 control as "\u009B"; a byte that is not UTF-8, and a stand-in for a byte of the site's that
// code page 936 did not decode, as U+FFFD.
std::string TerminalText(std::string_view text);

}  // namespace quorvin::cli
