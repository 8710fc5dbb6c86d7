// What can be set about the engine: its bounds, where its connections go, and its clock.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/platform/system_proxy.h"
#include "query/site.h"

namespace quorvin {

// Where every connection goes instead of the site's own hosts (the stand-in site, tests).
struct SiteAddress {
    std::string host;
    int port = 0;
};

// "HOST:PORT", or "[IPV6-ADDRESS]:PORT" (the host is then the address without its brackets), with
// a port of 1 to 65535; nothing for any other text, an IPv6 address without brackets included.
std::optional<SiteAddress> ParseSiteAddress(std::string_view text);

// How long the query waits before it starts over after `failures` failed connections in a row:
// the first three retries come on the next ticks, later ones wait twice as long as the one
// before, from 20 ms up to 2 s. A site that refuses every connection is then tried about once
// in 2 s, never a hundred times a second.
std::chrono::milliseconds RetryDelay(int failures);

struct EngineOptions {
    // Longest wait for a connection; expiry counts as a failed connection.
    std::chrono::milliseconds connectBound{10'000};
    // Longest time for sending a request and reading its whole answer; expiry ends the reading.
    std::chrono::milliseconds readBound{60'000};
    // Most bytes of an answer that are read; the reading ends there.
    std::size_t answerBound = 32u << 20;
    // The site's names, in the requests and for the lookups.
    SiteHosts hosts;
    // Sends every connection here, request bytes unchanged, without looking up the site's names
    // and never through a proxy; an https host's certificate must still be for its name.
    std::optional<SiteAddress> site;
    // The proxy the system's settings give, read for each request unless `hosts` names one.
    std::function<platform::SystemProxy()> systemProxy = platform::ReadSystemProxy;
    // The most characters of a page's notice the log keeps, the rest given way to "…" (see
    // Elided); 0 keeps every notice whole. A window keeps no more of a line than it shows.
    std::size_t logLineCharacters = 0;
    // The clock of the log stamps.
    std::function<std::chrono::system_clock::time_point()> clock = std::chrono::system_clock::now;
    // The clock that spaces the attempts while connections fail (see RetryDelay).
    std::function<std::chrono::steady_clock::time_point()> pacingClock =
        std::chrono::steady_clock::now;

    // The defaults (the built-in host names), with `site` from QUORVIN_SITE; an unparsable value is
    // reported once on standard error and ignored.
    static EngineOptions FromEnvironment();
};

}  // namespace quorvin
