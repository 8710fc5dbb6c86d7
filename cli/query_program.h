// quorvin-query as a whole: the command line answered, the site's names taken from config.ini,
// each vehicle queried in turn and its result written as it comes, progress at a terminal, and
// the exit status.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvin::cli {

inline constexpr int kAllDone = 0;     // every vehicle's query is done
inline constexpr int kNotAllDone = 1;  // one halted or found no site, or a line was malformed
inline constexpr int kUsageError = 2;  // the command line was refused

// Where the program's texts go (UTF-8) and where a batch from standard input comes from.
struct Console {
    std::function<void(std::string_view)> out;
    std::function<void(std::string_view)> err;
    // The next line of standard input without its line end; nothing at its end.
    std::function<std::optional<std::string>()> readInputLine;
    bool errIsTerminal = false;  // progress is shown only then
};

// The standard streams, through the platform's console.
Console SystemConsole();

// Runs the program on `args` (after the program's name) and returns its exit status. The
// environment gives QUORVIN_SITE; config.ini is --config's, or the one the window uses.
int RunQueryProgram(const std::vector<std::string>& args, const Console& console);

}  // namespace quorvin::cli
