// quorvin-query's command line: one vehicle as PROVINCE PLATE ENGINE (or the whole plate and
// ENGINE), or --batch FILE|-, and the options of the output (--json, --first, --quiet), of the
// pace (--timeout, --jobs, --delay, --deadline, --keep-trying), --fail-on-violation, --config,
// --help and --version. "--name value" and "--name=value" both work; "--" ends the options.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/vehicle.h"

namespace quorvin::cli {

// The most vehicles queried at once.
inline constexpr int kMostJobs = 16;

struct CommandLine {
    enum class Action {
        Run,          // run the queries
        ShowHelp,     // print the help and end
        ShowVersion,  // print the version and end
        Refuse,       // print `error` and end with a usage error
    };
    Action action = Action::Run;
    std::string error;  // for Refuse: what was not understood, on one line
    bool json = false;
    bool firstOnly = false;  // the first violation's detail alone, as the window asks for
    bool quiet = false;      // no log in the output
    std::chrono::seconds timeLimit{60};            // for one vehicle
    int jobs = 1;                                  // vehicles queried at once
    std::chrono::milliseconds delay{0};            // between the starts of two vehicles
    std::optional<std::chrono::seconds> deadline;  // for the whole run
    bool keepTrying = false;            // query every vehicle, even once the site seems down
    bool failOnViolation = false;       // exit status 3 for an unprocessed violation
    std::optional<std::string> batch;   // a file's path, or "-" for standard input
    std::optional<std::string> config;  // config.ini's path, when given
    std::optional<Vehicle> vehicle;     // the one vehicle, without --batch
};

// Reads the arguments after the program's name (UTF-8).
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What --help prints, in the user's language.
std::string HelpText();

}  // namespace quorvin::cli
