// A host and a port as people write them: "NAME", "NAME:PORT", "[IPv6]" or "[IPv6]:PORT".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvin {

struct HostPort {
    std::string host;         // a host name, a dotted IPv4 address or an IPv6 address (bare)
    std::optional<int> port;  // 1 to 65535, when one was written
};

// Whether `name` can stand as a host name: 1 to 253 characters, each an ASCII letter, a digit,
// a hyphen or a dot (a dotted IPv4 address is one too).
bool IsHostName(std::string_view name);

// The host and port of `text`; nothing when it is none of the four forms: a host name, or an
// IPv6 address in brackets (hexadecimal digits, colons and dots, two colons at least), then
// optionally ":" and a port of 1 to 65535 in decimal digits alone.
std::optional<HostPort> ParseHostPort(std::string_view text);

// The host and port as a Host header and a URL carry them: an IPv6 address in brackets, and
// ":PORT" only when the port is not `defaultPort`.
std::string Authority(std::string_view host, int port, int defaultPort);

}  // namespace quorvin
