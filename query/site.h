// The authority's violation-query web site: its two hosts and every path the requests use.
#pragma once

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

inline constexpr std::string_view kPortalPage = "/portals/0/weifachaxun/wfchaxun.htm";
inline constexpr std::string_view kServicePath = "/jgjww/wzcx/";
inline constexpr std::string_view kPreviewPage = "/jgjww/wzcx/wzcx_preview.jsp";
inline constexpr std::string_view kResultPage = "/jgjww/wzcx/wzcx_result.jsp";

}  // namespace quorvin::site

namespace quorvin {

// One of the site's hosts: the name a connection looks up (or an address) and its port.
struct SiteHost {
    std::string name;
    int port = site::kPort;

    // As the Host and Referer lines carry it: ":PORT" only where the port is not 80.
    std::string Authority() const { return quorvin::Authority(name, port, site::kPort); }
    bool operator==(const SiteHost&) const = default;
};

// The two hosts a query speaks to: the built-in ones unless the user names others.
struct SiteHosts {
    SiteHost portal{std::string(site::kPortalHost)};
    SiteHost query{std::string(site::kQueryHost)};
};

}  // namespace quorvin
