/*
 * Turns the QUORVIN_SITE environment variable into an optional address for connections, and works
 * out the wait between failed ones.
 */
#include "query/engine_options.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "base/host_port.h"

namespace quorvin {

std::optional<SiteAddress> ParseSiteAddress(std::string_view text) {
    std::optional<HostPort> parsed = ParseHostPort(text);
    // ParseHostPort accepts a text without a port; here the port is required.
    if (!parsed || !parsed->port) {
        return std::nullopt;
    }
    return SiteAddress{std::move(parsed->host), *parsed->port};
}

std::chrono::milliseconds RetryDelay(int failures) {
    constexpr int kQuickRetries = 3;
    constexpr std::chrono::milliseconds kFirstSpacing{20};
    constexpr std::chrono::milliseconds kLongestSpacing{2000};
    if (failures <= kQuickRetries) {
        return std::chrono::milliseconds{0};
    }
    std::chrono::milliseconds delay = kFirstSpacing;
    // Four failures give 20 ms, five 40 and ten 1280; eleven double it to 2560, which the final
    // min cuts to 2000. Stopping at the limit also keeps a long run of failures from overflowing
    // the delay.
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
    // A failed parse leaves `site` empty, the same state as an unset variable.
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
