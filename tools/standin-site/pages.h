// The site's pages, filled in as UTF-8 text with LF line ends; ToWire makes them what goes out.
#pragma once

#include <string>
#include <string_view>

#include "tools/standin-site/sample_vehicles.h"

namespace quorvin::standin {

// The detail page's file name under the query service; its "id" names the violation.
inline constexpr std::string_view kDetailPageName = "wzcx_detail.jsp";

std::string PortalPage();
// The vehicle table, then the hidden form values set by script.
std::string VehiclePage(const Vehicle& vehicle);
// The vehicle's violations, each row linking to its detail page.
std::string ViolationListPage(const Vehicle& vehicle);
// The violation's five labelled cells, in the order and markup of `layout`.
std::string DetailPage(const Violation& violation);
// The answer to a lookup that matches no vehicle; it never repeats what was asked.
std::string NotFoundPage();
// The answer to a request outside a valid session.
std::string SessionExpiredPage();

// A detail page's path relative to the query service.
std::string DetailPath(const Violation& violation);

// The page as sent: every LF becomes CR LF, then the text is encoded in code page 936.
std::string ToWire(std::string_view page);

}  // namespace quorvin::standin
