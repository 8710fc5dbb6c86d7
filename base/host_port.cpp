/*
 * Parses and writes host and port text. ParseHostPort splits by form, brackets first and then the
 * first colon, checks the host by its characters and length, and reads the port last; any failed
 * check gives nothing, not a partial result. Authority goes the other way and puts back the
 * brackets that parsing took off.
 */
#include "base/host_port.h"

#include <algorithm>
#include <charconv>

namespace quorvin {
namespace {

constexpr std::size_t kLongestHostName = 253;

bool IsHostNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

bool IsIpv6Address(std::string_view text) {
    const auto isPart = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
               c == ':' || c == '.';
    };
    return text.size() <= 45 && std::ranges::all_of(text, isPart) &&
           std::ranges::count(text, ':') >= 2;
}

std::optional<int> Port(std::string_view digits) {
    int port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // from_chars stops quietly at the first character that is no digit, so "80x" is caught by
    // `end`; "-1" does parse and is caught by the range.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
        port < 1 || port > 65535 || digits.front() == '+') {
        return std::nullopt;
    }
    return port;
}

}  // namespace

bool IsHostName(std::string_view name) {
    return !name.empty() && name.size() <= kLongestHostName &&
           std::ranges::all_of(name, IsHostNameCharacter);
}

std::optional<HostPort> ParseHostPort(std::string_view text) {
    std::string_view host = text;
    std::string_view rest;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos || !IsIpv6Address(text.substr(1, close - 1))) {
            return std::nullopt;
        }
        // For "[::1]:443" `close` is 4, which gives the host "::1" and the rest ":443".
        host = text.substr(1, close - 1);
        rest = text.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) {
            return std::nullopt;
        }
    } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        // An IPv6 address without brackets fails: "fe80::1" splits into the host "fe80" and the
        // port text ":1", which Port refuses.
        host = text.substr(0, colon);
        rest = text.substr(colon);
        if (!IsHostName(host)) {
            return std::nullopt;
        }
    } else if (!IsHostName(host)) {
        return std::nullopt;
    }
    HostPort parsed{std::string(host), std::nullopt};
    if (!rest.empty()) {
        // A colon with nothing after it is refused too, since Port takes no empty text.
        parsed.port = Port(rest.substr(1));
        if (!parsed.port) {
            return std::nullopt;
        }
    }
    return parsed;
}

std::string Authority(std::string_view host, int port, int defaultPort) {
    // No host name holds a colon, so one marks an IPv6 address, which must come without brackets.
    std::string authority = host.find(':') != std::string_view::npos ? "[" + std::string(host) + "]"
                                                                     : std::string(host);
    if (port != defaultPort) {
        authority += ":" + std::to_string(port);
    }
    return authority;
}

}  // namespace quorvin
