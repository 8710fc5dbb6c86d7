// The Host and Referer lines name each host with its port where it is not 80.
#include "query/requests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvin {
namespace {

using ::testing::HasSubstr;

TEST(Requests, HostAndRefererCarryAPortOnlyWhereItIsNot80) {
    const struct {
        const char* name;
        SiteHosts hosts;
        const char* portal;  // as the lines carry each host
        const char* query;
    } cases[] = {
        {"port 80", {SiteHost{"p.test", 80}, SiteHost{"q.test", 80}}, "p.test", "q.test"},
        {"other ports",
         {SiteHost{"p.test", 8080}, SiteHost{"::1", 8443}},
         "p.test:8080",
         "[::1]:8443"},
    };
    for (const auto& c : cases) {
        const std::string portal = c.portal;
        const std::string query = c.query;
        EXPECT_THAT(PortalHeaders(c.hosts), HasSubstr("\r\nHost: " + portal + "\r\n")) << c.name;
        const std::string vehicle = VehicleHeaders(c.hosts, 10);
        EXPECT_THAT(vehicle, HasSubstr("Referer: http://" + portal +
                                       "/portals/0/weifachaxun/wfchaxun.htm\r\n"))
            << c.name;
        EXPECT_THAT(vehicle, HasSubstr("\r\nHost: " + query + "\r\n")) << c.name;
        EXPECT_THAT(ViolationListHeaders(c.hosts, 10, " a=1"),
                    HasSubstr("Referer: http://" + query + "/jgjww/wzcx/wzcx_preview.jsp\r\n"))
            << c.name;
        EXPECT_THAT(ViolationDetailHeaders(c.hosts, " a=1"),
                    HasSubstr("\r\nHost: " + query + "\r\n"))
            << c.name;
    }
}

}  // namespace
}  // namespace quorvin
