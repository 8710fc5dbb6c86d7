// A console program's standard streams and arguments, as UTF-8 on every system: on Windows a
// console takes and gives characters (UTF-16), whatever its code page, while files and pipes
// take and give the UTF-8 bytes themselves.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/platform/input_file.h"

namespace quorvin::platform {

enum class OutputStream { Output, Error };

// Opens the null device on each of standard input, output and error that is not open, before
// anything else opens a file or a socket: otherwise the first file or socket opened would take
// the place of a closed standard stream, and the program's output would go there.
void MakeStandardStreamsValid();

// Whether the stream goes to a terminal (a console on Windows) rather than to a file or a pipe.
bool IsTerminal(OutputStream stream);

// Writes UTF-8 text whole: to a console as its characters, anywhere else as its bytes, unchanged
// (no line ends are converted). The system's error when the stream refuses it; none otherwise.
std::error_code WriteText(OutputStream stream, std::string_view utf8);

// Reads what standard input gives next into `buffer`, at most `size` bytes, waiting until there
// is something: the bytes of a file or a pipe as they are (never a text mode's conversions), or
// what is typed into a Windows console as UTF-8, where a Ctrl+Z ends the input. 0 at the end
// of the input; the system's error when reading fails.
InputRead ReadInput(char* buffer, std::size_t size);

// Once the user interrupts the program (Ctrl+C; on POSIX also SIGTERM and SIGHUP), calls
// `beforeEnding` on a thread of its own and then ends the program as the interruption would
// have ended it, even when the program's own end comes meanwhile: its exit then waits for that.
// Call it before any other thread starts.
void WhenInterrupted(std::function<void()> beforeEnding);

// The program's arguments after its name, as UTF-8. On Windows they come from the program's
// UTF-16 command line, so that no character is lost to the ANSI code page; `argv` is not used.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace quorvin::platform
