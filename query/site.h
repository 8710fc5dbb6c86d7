// The authority's violation-query web site: its two hosts and every path the requests use.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/host_port.h"
#include "query/site_hosts.h"

namespace quorvin::site {

// Serves the static query page.
inline constexpr std::string_view kPortalHost = QUORVIN_PORTAL_HOST_NAME;
// Serves the query service under kServicePath.
inline constexpr std::string_view kQueryHost = QUORVIN_QUERY_HOST_NAME;

inline constexpr int kPort = 80;
inline constexpr int kTlsPort = 443;

inline constexpr std::string_view kPortalPage = "/portals/0/weifachaxun/wfchaxun.htm";
inline constexpr std::string_view kServicePath = "/jgjww/wzcx/";
inline constexpr std::string_view kPreviewPage = "/jgjww/wzcx/wzcx_preview.jsp";
inline constexpr std::string_view kResultPage = "/jgjww/wzcx/wzcx_result.jsp";

}  // namespace quorvin::site

namespace quorvin {

// How a host is spoken to: plain HTTP, or HTTP over TLS. Only the user's [Site] section asks
// for TLS; nothing is tried on a guess.
enum class Scheme { Http, Https };

// One of the site's hosts: the name a connection looks up (or an address), its port and its
// scheme.
struct SiteHost {
    std::string name;
    int port = site::kPort;
    Scheme scheme = Scheme::Http;

    // 80 for http, 443 for https.
    int DefaultPort() const { return scheme == Scheme::Https ? site::kTlsPort : site::kPort; }
    // "http" or "https", as a URL begins.
    std::string_view SchemeName() const { return scheme == Scheme::Https ? "https" : "http"; }
    // As the Host and Referer lines carry it: ":PORT" only where the port is not the scheme's
    // default.
    std::string Authority() const { return quorvin::Authority(name, port, DefaultPort()); }
    bool operator==(const SiteHost&) const = default;
};

// An HTTP proxy: its host (a name or an address) and its port.
struct ProxyServer {
    std::string host;
    int port = 0;
    bool operator==(const ProxyServer&) const = default;
};

// The two hosts a query speaks to (the built-in ones unless the user names others), and how
// they are reached.
struct SiteHosts {
    SiteHost portal{std::string(site::kPortalHost)};
    SiteHost query{std::string(site::kQueryHost)};
    // A PEM file of certificates trusted for https hosts beside the system's roots; none when
    // empty.
    std::filesystem::path caFile{};
    // The proxy for both hosts; without one, the system's proxy decides (see query/proxy.h).
    std::optional<ProxyServer> proxy{};
};

}  // namespace quorvin
