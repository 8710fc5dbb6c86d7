// The Host and Referer lines name each host with its port where it is not its scheme's default,
// and each Referer line its host's scheme.
#include "query/requests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvin {
namespace {

using ::testing::HasSubstr;

TEST(Requests, HostAndRefererCarryAPortOnlyWhereItIsNotTheSchemesDefault) {
    constexpr Scheme kTls = Scheme::Https;
    // A port is left out or written according to the scheme, not the number alone: 443 disappears
    // for https but stays for http, and 80 the other way round. The IPv6 address ::1 is put in
    // brackets, since its own colons would otherwise run into the one before the port.
    const struct {
        const char* name;
        SiteHosts hosts;
        const char* portal;  // as the lines carry each host
        const char* query;
        // Defaults, so that the cases with two http hosts can end after the query host.
        const char* portalScheme = "http";  // as its Referer line names it
        const char* queryScheme = "http";
    } cases[] = {
        {"port 80", {SiteHost{"p.test", 80}, SiteHost{"q.test", 80}}, "p.test", "q.test"},
        {"other ports",
         {SiteHost{"p.test", 8080}, SiteHost{"::1", 8443}},
         "p.test:8080",
         "[::1]:8443"},
        {"https on 443",
         {SiteHost{"p.test", 443, kTls}, SiteHost{"q.test", 443, kTls}},
         "p.test",
         "q.test",
         "https",
         "https"},
        {"https on other ports, and 80",
         {SiteHost{"p.test", 8443, kTls}, SiteHost{"q.test", 80, kTls}},
         "p.test:8443",
         "q.test:80",
         "https",
         "https"},
        {"each host its own scheme",
         {SiteHost{"p.test", 80}, SiteHost{"q.test", 443, kTls}},
         "p.test",
         "q.test",
         "http",
         "https"},
        {"http on 443", {SiteHost{"p.test", 443}, SiteHost{"q.test", 80}}, "p.test:443", "q.test"},
    };
    for (const auto& c : cases) {
        const std::string portal = c.portal;
        const std::string query = c.query;
        // The line breaks on both sides make this a whole-line match: "Host: p.test:80" would not
        // pass for "Host: p.test".
        EXPECT_THAT(PortalHeaders(c.hosts), HasSubstr("\r\nHost: " + portal + "\r\n")) << c.name;
        const std::string vehicle = VehicleHeaders(c.hosts, 10);
        // The vehicle request goes to the query host but is referred from the portal's page, so
        // its two lines name different hosts, and the Referer takes the portal's scheme.
        EXPECT_THAT(vehicle, HasSubstr("Referer: " + std::string(c.portalScheme) + "://" + portal +
                                       "/portals/0/weifachaxun/wfchaxun.htm\r\n"))
            << c.name;
        EXPECT_THAT(vehicle, HasSubstr("\r\nHost: " + query + "\r\n")) << c.name;
        // From the list request on, the referring page is on the query host, so the Referer
        // changes to that host's name and scheme.
        EXPECT_THAT(ViolationListHeaders(c.hosts, 10, " a=1"),
                    HasSubstr("Referer: " + std::string(c.queryScheme) + "://" + query +
                              "/jgjww/wzcx/wzcx_preview.jsp\r\n"))
            << c.name;
        EXPECT_THAT(ViolationDetailHeaders(c.hosts, " a=1"),
                    HasSubstr("\r\nHost: " + query + "\r\n"))
            << c.name;
    }
}

}  // namespace
}  // namespace quorvin
