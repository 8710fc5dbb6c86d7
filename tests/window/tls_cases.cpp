// Both windows against an https site whose certificate cannot be trusted: the query halts, and
// the log's last line says why. (Compiled into the windows whose tests have a TLS site: see
// tests/CMakeLists.txt.)
#include <fstream>

#include "tests/support/test_certificates.h"
#include "tests/support/tls_loopback_server.h"
#include "tests/window/window_case.h"

namespace quorvin::testing {
namespace {

TEST_F(WindowCase, AnUntrustedHttpsSiteHaltsTheQueryWithTheReasonInTheLog) {
    TlsLoopbackServer site(TestCertificate("self-signed"), TestKey(),
                           {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
    std::ofstream(ConfigPath(), std::ios::binary)
        << "[Site]\r\nPortalHost=https://portal.quorvin-test.example\r\n"
        << "QueryHost=https://query.quorvin-test.example\r\n";
    EngineOptions options = Options();
    options.site = SiteAddress{"127.0.0.1", site.Port()};
    Show(std::move(options));
    Fill("A12345", "E6789");
    driver->Click();
    ASSERT_TRUE(driver->WaitUntil([this] { return !driver->QueryTickOn(); }, 5s));
    const std::string log = Log();
    EXPECT_EQ(LineCount(log), 2) << log;
    EXPECT_TRUE(
        Line(log, 1).ends_with("，查询中止：网站 portal.quorvin-test.example 的证书不受信任"))
        << log;
    EXPECT_FALSE(driver->BusyPointer());
    EXPECT_TRUE(site.Requests().empty());
}

}  // namespace
}  // namespace quorvin::testing
