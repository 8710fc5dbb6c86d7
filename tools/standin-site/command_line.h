// The stand-in site's command line: --port N, --lifetime SECONDS, the ways of answering
// (--chunked, --route-cookie, --lower-case-headers, --answer-delay MS, --cell-bytes BYTES), TLS
// (--tls-certificate FILE --tls-key FILE), --help, --version.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/standin-site/site_options.h"

namespace quorvin::standin {

inline constexpr std::string_view kUsage =
    "usage: quorvin-standin-site [--port N] [--lifetime SECONDS] [--chunked] [--route-cookie]\n"
    "                            [--lower-case-headers] [--answer-delay MS]\n"
    "                            [--cell-bytes BYTES]\n"
    "                            [--tls-certificate FILE --tls-key FILE]\n"
    "       quorvin-standin-site --help | --version\n"
    "  --port N              port on 127.0.0.1 to listen on; 0 (the default) picks a free one\n"
    "  --lifetime SECONDS    stop by itself after that many seconds (default: run until a\n"
    "                        signal)\n"
    "  --chunked             send pages with Transfer-Encoding: chunked, in small chunks, one\n"
    "                        ending inside each marker and value the client looks for\n"
    "  --route-cookie        set a balancer's cookie LBROUTE=node1 before the session's, and\n"
    "                        keep the session only for requests that send both back\n"
    "  --lower-case-headers  send every header name in lower case\n"
    "  --answer-delay MS     wait MS milliseconds before each answer (default 0), as a busy\n"
    "                        site does\n"
    "  --cell-bytes BYTES    make two cells of each page BYTES bytes long (up to 16 MiB):\n"
    "                        the plate type and colour, each violation's place and handling\n"
    "                        state, its code and legal basis, each its own text repeated\n"
    "  --tls-certificate FILE, --tls-key FILE\n"
    "                        serve https with this certificate (PEM, its chain after it) and\n"
    "                        its private key (PEM); both or neither\n"
    "  --help                show this help and end\n"
    "  --version             show the version and end\n"
    "The bound port is printed alone on a line on standard output.\n";

struct CommandLine {
    int port = 0;
    std::optional<std::chrono::seconds> lifetime;
    SiteOptions site;
    TlsFiles tls;  // https when both are given
    bool help = false;
    bool version = false;
    std::string error;  // why the arguments were not understood; empty when they were
};

// Reads the arguments after the program's name. "--name value" and "--name=value" both work
// for the options with a value; the others take none.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);

}  // namespace quorvin::standin
