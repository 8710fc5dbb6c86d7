// quorvin-query as a whole: the command line answered, the site's names taken from config.ini,
// each vehicle queried in turn and its result written as it comes, progress at a terminal, and
// the exit status.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/program_output.h"

namespace quorvin::cli {

inline constexpr int kAllDone = 0;         // every vehicle's query is done
inline constexpr int kNotAllDone = 1;      // one halted or found no site, or a line was malformed
inline constexpr int kUsageError = 2;      // the command line was refused, or a file it names
inline constexpr int kViolationFound = 3;  // with --fail-on-violation: a vehicle has one

// The most characters of a page's notice that the log keeps, the rest given way to "…".
inline constexpr std::size_t kLogNoticeCharacters = 4096;

// The standard streams, through the platform's console.
Console SystemConsole();

// Runs the program on `args` (after the program's name) and returns its exit status. The
// environment gives QUORVIN_SITE; config.ini is --config's, or the one the window uses.
int RunQueryProgram(const std::vector<std::string>& args, const Console& console);

}  // namespace quorvin::cli
