// quorvin-query's command line: one vehicle as PROVINCE PLATE ENGINE, or --batch FILE|-, and
// --json, --first, --timeout SECONDS, --config PATH, --help, --version. "--name value" and
// "--name=value" both work; "--" ends the options.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/vehicle.h"

namespace quorvin::cli {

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
    std::chrono::seconds timeLimit{60};  // for one vehicle
    bool firstOnly = false;            // the first violation's detail alone, as the window asks for
    std::optional<std::string> batch;  // a file's path, or "-" for standard input
    std::optional<std::string> config;  // config.ini's path, when given
    std::optional<Vehicle> vehicle;     // the one vehicle, without --batch
};

// Reads the arguments after the program's name (UTF-8).
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What --help prints.
extern const std::string_view kHelpText;

}  // namespace quorvin::cli
