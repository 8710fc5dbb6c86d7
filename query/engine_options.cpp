#include "query/engine_options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <mutex>

namespace quorvin {

namespace {

// A port of 1 to 65535 as decimal digits alone.
std::optional<int> ParsePort(std::string_view digits) {
    int port = 0;
    const auto [end, error] = std::from_chars(digits.begin(), digits.end(), port);
    if (digits.empty() || error != std::errc{} || end != digits.end() || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

// Whether `text` may be an IPv6 address: hexadecimal digits and colons, at least one, and the
// dots of an IPv4 address at its end. The lookup tells whether it really is one.
bool LooksLikeIpv6(std::string_view text) {
    return text.find(':') != std::string_view::npos &&
           text.find_first_not_of("0123456789abcdefABCDEF:.") == std::string_view::npos;
}

}  // namespace

std::optional<SiteAddress> ParseSiteAddress(std::string_view text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    std::string_view host = text.substr(0, colon);
    const std::optional<int> port = ParsePort(text.substr(colon + 1));
    if (host.starts_with('[')) {
        if (!host.ends_with(']') || !LooksLikeIpv6(host.substr(1, host.size() - 2))) {
            return std::nullopt;
        }
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        return std::nullopt;  // a bare IPv6 address: its brackets tell it from the port
    }
    if (!port) {
        return std::nullopt;
    }
    return SiteAddress{std::string(host), *port};
}

std::chrono::milliseconds RetryDelay(int failures) {
    constexpr int kQuickRetries = 3;
    constexpr std::chrono::milliseconds kFirstSpacing{20};
    constexpr std::chrono::milliseconds kLongestSpacing{2000};
    if (failures <= kQuickRetries) {
        return std::chrono::milliseconds{0};
    }
    std::chrono::milliseconds delay = kFirstSpacing;
    for (int retry = kQuickRetries + 1; retry < failures && delay < kLongestSpacing; ++retry) {
        delay *= 2;
    }
    return std::min(delay, kLongestSpacing);
}

EngineOptions EngineOptions::FromEnvironment() {
    EngineOptions options;
    const char* value = std::getenv("QUORVIN_SITE");
    if (value == nullptr) {
        return options;
    }
    options.site = ParseSiteAddress(value);
    if (!options.site) {
        static std::once_flag reported;
        std::call_once(reported, [value] {
            std::cerr
                << "quorvin: QUORVIN_SITE=\"" << value
                << "\" is not HOST:PORT or [IPV6-ADDRESS]:PORT; connecting to the site itself\n";
        });
    }
    return options;
}

}  // namespace quorvin
