#include "query/engine_options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <mutex>

namespace quorvin {

std::optional<SiteAddress> ParseSiteAddress(std::string_view text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    const std::string_view host = text.substr(0, colon);
    const std::string_view digits = text.substr(colon + 1);
    int port = 0;
    const auto [end, error] = std::from_chars(digits.begin(), digits.end(), port);
    if (digits.empty() || error != std::errc{} || end != digits.end() || port < 1 || port > 65535 ||
        host.find(':') != std::string_view::npos) {
        return std::nullopt;
    }
    return SiteAddress{std::string(host), port};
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
            std::cerr << "quorvin: QUORVIN_SITE=\"" << value
                      << "\" is not HOST:PORT; connecting to the site itself\n";
        });
    }
    return options;
}

}  // namespace quorvin
