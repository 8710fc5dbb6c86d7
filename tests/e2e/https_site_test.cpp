// The engine against the stand-in site serving https (the tests' certificate), reached as the
// stand-in is with QUORVIN_SITE while config.ini names https hosts and the tests' CA: every
// sample vehicle shows over https what it shows over http.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/site_query.h"
#include "tests/support/site_process.h"
#include "tests/support/test_certificates.h"

namespace quorvin {
namespace {

using testing::SiteProcess;
using Row = testing::RecordingView::Row;

// The stand-in's options that serve https with `certificate`.
std::vector<std::string> ServedWith(const std::string& certificate) {
    return {"--tls-certificate", testing::TestCertificate(certificate).string(), "--tls-key",
            testing::TestKey().string()};
}

EngineOptions HttpsOptions(int port, std::filesystem::path caFile) {
    EngineOptions options = testing::SampleOptions(port);
    options.hosts.portal = SiteHost{testing::kTestPortalHost, 443, Scheme::Https};
    options.hosts.query = SiteHost{testing::kTestQueryHost, 443, Scheme::Https};
    options.hosts.caFile = std::move(caFile);
    return options;
}

TEST(EngineOverHttps, EveryVehicleShowsWhatItShowsOverHttp) {
    const SiteProcess plain(QUORVIN_STANDIN_SITE);
    const SiteProcess tls(QUORVIN_STANDIN_SITE, 120, ServedWith("server"));
    for (const auto& input : testing::kSampleInputs) {
        SCOPED_TRACE(input.name);
        const testing::SampleQueryResult outcome =
            RunSampleQuery(HttpsOptions(tls.Port(), testing::TestCaFile()), input);
        testing::ExpectSameRowsAndLog(outcome, RunSampleQuery(plain.Port(), input));
        EXPECT_EQ(outcome.stage, Stage::Done);
    }
    const testing::SampleQueryResult first =
        RunSampleQuery(HttpsOptions(tls.Port(), testing::TestCaFile()), testing::kSampleInputs[0]);
    EXPECT_THAT(first.tables.at(ResultTable::ViolationDetail),
                ::testing::ElementsAre(
                    Row{"13441", "违反禁令标志指示的", "《道路交通安全法》第90条", "3", "200"}));
}

// Without the tests' CA the site's certificate is not trusted; the query stops there.
TEST(EngineOverHttps, AnUntrustedSiteHaltsTheQueryAtItsStart) {
    const SiteProcess tls(QUORVIN_STANDIN_SITE, 120, ServedWith("server"));
    const testing::SampleQueryResult outcome =
        RunSampleQuery(HttpsOptions(tls.Port(), {}), testing::kSampleInputs[0]);
    EXPECT_EQ(outcome.stage, Stage::Portal);
    EXPECT_TRUE(outcome.busy);
    ASSERT_THAT(outcome.log, ::testing::SizeIs(2));
    EXPECT_THAT(outcome.log[1],
                ::testing::EndsWith("，查询中止：网站 portal.quorvin-test.example 的证书不受信任"));
}

}  // namespace
}  // namespace quorvin
