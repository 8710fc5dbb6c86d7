// The authority's violation-query web site: its two hosts and every path the requests use.
#pragma once

#include <string>
#include <string_view>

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

// The two host names a query speaks to: they go into the Host and Referer lines and are what a
// connection looks up. The built-in ones unless the user names others.
struct SiteHosts {
    std::string portal{site::kPortalHost};
    std::string query{site::kQueryHost};
};

}  // namespace quorvin
