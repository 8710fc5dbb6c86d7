// The stand-in site's command line: --port N, --lifetime SECONDS, --help, --version.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvin::standin {

inline constexpr std::string_view kUsage =
    "usage: quorvin-standin-site [--port N] [--lifetime SECONDS]\n"
    "       quorvin-standin-site --help | --version\n"
    "  --port N            port on 127.0.0.1 to listen on; 0 (the default) picks a free one\n"
    "  --lifetime SECONDS  stop by itself after that many seconds (default: run until a signal)\n"
    "  --help              show this help and end\n"
    "  --version           show the version and end\n"
    "The bound port is printed alone on a line on standard output.\n";

struct CommandLine {
    int port = 0;
    std::optional<std::chrono::seconds> lifetime;
    bool help = false;
    bool version = false;
    std::string error;  // why the arguments were not understood; empty when they were
};

// Reads the arguments after the program's name. "--name value" and "--name=value" both work.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);

}  // namespace quorvin::standin
