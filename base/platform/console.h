// A console program's standard streams and arguments, as UTF-8 on every system: on Windows a
// console takes and gives characters (UTF-16), whatever its code page, while files and pipes
// take and give the UTF-8 bytes themselves.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvin::platform {

enum class OutputStream { Output, Error };

// Whether the stream goes to a terminal (a console on Windows) rather than to a file or a pipe.
bool IsTerminal(OutputStream stream);

// Writes UTF-8 text whole: to a console as its characters, anywhere else as its bytes, unchanged
// (no line ends are converted). False when the stream refuses it.
bool WriteText(OutputStream stream, std::string_view utf8);

// The next line of standard input as UTF-8, without its line end (LF, or CR LF); nothing at the
// end of the input. Typed into a Windows console, it is read as characters.
std::optional<std::string> ReadInputLine();

// The program's arguments after its name, as UTF-8. On Windows they come from the program's
// UTF-16 command line, so that no character is lost to the ANSI code page; `argv` is not used.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace quorvin::platform
