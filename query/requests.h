// The four requests of a query: their header lines and form bodies, as pure functions.
#pragma once

#include <string>
#include <string_view>

#include "query/query_state.h"
#include "query/site.h"

namespace quorvin {

// The header block of each request, every line ended with CR LF; its Host and Referer lines
// name `hosts`, each Referer in its host's scheme. `bodyBytes` is the Content-Length: the body's
// length in code page 936 bytes.
std::string PortalHeaders(const SiteHosts& hosts);
std::string VehicleHeaders(const SiteHosts& hosts, size_t bodyBytes);
std::string ViolationListHeaders(const SiteHosts& hosts, size_t bodyBytes, std::string_view cookie);
std::string ViolationDetailHeaders(const SiteHosts& hosts, std::string_view cookie);

// The form bodies, values inserted byte for byte without any escaping.
std::string VehicleBody(std::string_view provinceCode, std::string_view plate,
                        std::string_view engine);
std::string ViolationListBody(std::string_view provinceCode, const HiddenFormValues& values);

}  // namespace quorvin
