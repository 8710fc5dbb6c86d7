// The site as config.ini's [Site] section names it, for a user whose site is not the built-in
// one: PortalHost= and QueryHost= (each NAME or NAME:PORT, an IPv6 address in brackets, either
// also as http://... or https://...), CAFile= (certificates to trust for https hosts) and
// Proxy= (an HTTP proxy for both hosts). Read, never written.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "query/site.h"

namespace quorvin {

// A [Site] host: "NAME", "NAME:PORT", "[IPV6]" or "[IPV6]:PORT" (see ParseHostPort) for plain
// http on port 80 unless it names another; or the same after "http://" or "https://" (any
// case), optionally followed by one "/", https on port 443 unless it names another. Nothing for
// any other text.
std::optional<SiteHost> ParseSiteHost(std::string_view text);

// A [Site] proxy: "NAME:PORT" or "http://NAME:PORT" (any case), optionally followed by one "/",
// an IPv6 address in brackets. Nothing for any other text, one without a port included.
std::optional<ProxyServer> ParseProxySetting(std::string_view text);

// A [Site] value that is refused, with its key as config.ini spells it for the user.
struct RefusedHostName {
    std::string key;
    std::string value;
};

struct SiteHostSettings {
    SiteHosts hosts;  // the built-in host wherever a key is missing or refused
    std::vector<RefusedHostName> refused;
};

// The [Site] section of `config` (section and keys in any case): the hosts, the built-in ones
// where the file, the section or a key is missing, or where a value is not a host
// (ParseSiteHost); CAFile (a relative path is taken from config.ini's folder; blank for none);
// Proxy, none where it is missing or refused (ParseProxySetting).
SiteHostSettings ReadSiteHostSettings(const std::filesystem::path& config);

// Whether a refused value is of the proxy's key, which takes NAME:PORT or http://NAME:PORT, or
// of a host's, which takes a host name, NAME:PORT or https://NAME[:PORT].
bool IsProxyKey(std::string_view key);

// A [Site] value that is refused, named with its key, its value and the file; what() says so in
// the window's language, Chinese.
class SiteHostError : public std::runtime_error {
public:
    SiteHostError(const std::filesystem::path& config, RefusedHostName refused);
    const RefusedHostName& Refused() const { return m_refused; }

private:
    RefusedHostName m_refused;
};

// The site a query is to use: as ReadSiteHostSettings, but a refused value throws SiteHostError
// rather than letting the query go to a site, or through a proxy, the user did not name.
SiteHosts ReadSiteHosts(const std::filesystem::path& config);

}  // namespace quorvin
