// Which proxy carries a connection to one of the site's hosts: the one config.ini names, or the
// one the system's settings give for the host (platform::SystemProxy), decided as pure functions.
#pragma once

#include <optional>
#include <string_view>

#include "base/platform/system_proxy.h"
#include "query/site.h"

namespace quorvin {

// A proxy as the environment or Internet Options write it: "[http://][USER[:PASSWORD]@]HOST
// [:PORT][/]" (HOST a name, a dotted IPv4 address or an IPv6 address in brackets), blanks
// around it ignored. The port is 80 when none is written; a user and a password are dropped,
// never kept. Nothing for another scheme (this program speaks plain HTTP to a proxy) or for any
// other text.
std::optional<ProxyServer> ParseProxyUrl(std::string_view text);

// The proxy the system's settings give for `host`'s scheme: the environment's http_proxy or
// https_proxy; or Internet Options' ProxyServer, one for every scheme ("HOST:PORT") or one per
// scheme ("http=HOST:PORT;https=HOST:PORT"). Nothing when none is set for the scheme or it
// does not parse, and nothing when the bypass list names `host` (see BypassesProxy).
std::optional<ProxyServer> SystemProxyFor(const SiteHost& host,
                                          const platform::SystemProxy& system);

// Whether the system's bypass list keeps `host` off the proxy.
// Environment (no_proxy): entries separated by commas (blanks around them ignored); "*" names
// every host; "NAME" and ".NAME" name NAME and every name that ends in "." NAME, in any case;
// an entry's ":PORT" (for an IPv6 address "[ADDRESS]:PORT") limits it to that port.
// Internet Options (ProxyOverride): entries separated by ";"; each a pattern where "*" stands
// for any run of characters, matched in any case against the host's name, or its name and
// ":PORT"; "<local>" names every host name without a dot.
bool BypassesProxy(const SiteHost& host, const platform::SystemProxy& system);

// The proxy for a connection to `host`: `configured` when there is one ([Site] Proxy=),
// otherwise the system's (SystemProxyFor); nothing for a direct connection.
std::optional<ProxyServer> ProxyFor(const SiteHost& host,
                                    const std::optional<ProxyServer>& configured,
                                    const platform::SystemProxy& system);

}  // namespace quorvin
