// Where connections go: QUORVIN_SITE and its parsing.
#include "query/engine_options.h"

#include <gtest/gtest.h>

#include <tuple>

#include "tests/support/environment.h"

namespace quorvin {
namespace {

// The parser is tried first on its own, with addresses it takes and texts it refuses, then through
// the environment variable. There, one process sees a good value, a bad one and none in turn, so
// each FromEnvironment call has to read the variable afresh.
TEST(SiteAddress, Parses) {
    const auto site = ParseSiteAddress("127.0.0.1:8080");
    ASSERT_TRUE(site);
    EXPECT_EQ(site->host, "127.0.0.1");
    EXPECT_EQ(site->port, 8080);
    EXPECT_EQ(ParseSiteAddress("localhost:1")->host, "localhost");
    // An IPv6 address comes in brackets, which the host leaves out.
    for (const auto& [text, host, port] :
         {std::tuple{"[::1]:8080", "::1", 8080},
          std::tuple{"[2001:DB8::7f00:1]:1", "2001:DB8::7f00:1", 1},
          std::tuple{"[::ffff:127.0.0.1]:80", "::ffff:127.0.0.1", 80}}) {
        const auto v6 = ParseSiteAddress(text);
        ASSERT_TRUE(v6) << text;
        // The host keeps its letter case: DB8 stays in capitals.
        EXPECT_EQ(v6->host, host);
        EXPECT_EQ(v6->port, port);
    }
    // Ports end at 65535, so 65536 is one too many; brackets are refused around anything but a
    // plain IPv6 address.
    for (const char* bad :
         {"",           "127.0.0.1", ":80",     "host:",          "host:0",
          "host:65536", "host:8o",   "host:-1", "a:b:80",         "host: 80",
          "::1:8080",   "[::1]",     "[::1]:",  "[::1]:0",        "[::1]8080",
          "[::1:8080",  "::1]:8080", "[]:80",   "[localhost]:80", "[127.0.0.1]:80",
          "[::1%lo]:80"}) {
        EXPECT_FALSE(ParseSiteAddress(bad)) << bad;
    }
}

TEST(SiteAddress, ComesFromTheEnvironmentAndABadValueIsReportedOnce) {
    testing::SetEnvironment("QUORVIN_SITE", "127.0.0.1:8080");
    const auto site = EngineOptions::FromEnvironment().site;
    ASSERT_TRUE(site);
    EXPECT_EQ(site->port, 8080);

    testing::SetEnvironment("QUORVIN_SITE", "no port");
    ::testing::internal::CaptureStderr();
    // Two reads of the same bad value, to show that the second adds no report.
    EXPECT_FALSE(EngineOptions::FromEnvironment().site);
    EXPECT_FALSE(EngineOptions::FromEnvironment().site);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("QUORVIN_SITE"), std::string::npos);
    // The first and last places found are equal only if the name was written once.
    EXPECT_EQ(said.find("QUORVIN_SITE"), said.rfind("QUORVIN_SITE"));

    testing::SetEnvironment("QUORVIN_SITE", nullptr);
    EXPECT_FALSE(EngineOptions::FromEnvironment().site);
}

}  // namespace
}  // namespace quorvin
