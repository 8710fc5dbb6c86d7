// The engine against the stand-in site, started as a process, answering as other servers do:
// chunked with chunks ending inside the markers and values, a balancer's cookie before the
// session's (both needed on the later pages), header names in lower case. Every query shows what
// it shows against the site answering as the authority does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/site_query.h"
#include "tests/support/case_name.h"
#include "tests/support/site_process.h"

namespace quorvin {
namespace {

using ::testing::MatchesRegex;
using testing::RunSampleQuery;
using testing::SampleQueryResult;
using testing::SiteProcess;
using ::testing::SizeIs;

struct WaysCase {
    const char* name;
    std::vector<std::string> options;
    const char* cookie;  // a pattern of the cookie sent back
};

void PrintTo(const WaysCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr const char* kSessionOnly = " JSESSIONID=[0-9A-F]{32}";
constexpr const char* kRouteAndSession = " LBROUTE=node1; JSESSIONID=[0-9A-F]{32}";

class EngineAgainstSiteAnswering : public ::testing::TestWithParam<WaysCase> {
protected:
    static void SetUpTestSuite() { s_plain = new SiteProcess(QUORVIN_STANDIN_SITE); }
    static void TearDownTestSuite() {
        delete s_plain;
        s_plain = nullptr;
    }

    static inline SiteProcess* s_plain = nullptr;
};

TEST_P(EngineAgainstSiteAnswering, EveryVehicleShowsWhatThePlainSiteShows) {
    const SiteProcess site(QUORVIN_STANDIN_SITE, 120, GetParam().options);
    for (const auto& input : testing::kSampleInputs) {
        SCOPED_TRACE(input.name);
        const SampleQueryResult outcome = RunSampleQuery(site.Port(), input);
        testing::ExpectSameRowsAndLog(outcome, RunSampleQuery(s_plain->Port(), input));
        EXPECT_EQ(outcome.stage, Stage::Done);
        if (outcome.tables.contains(ResultTable::Violation)) {
            EXPECT_THAT(outcome.tables.at(ResultTable::ViolationDetail), SizeIs(1));
            // The request line is "Cookie: " and this: one session cookie gives "Cookie:
            // JSESSIONID=".
            EXPECT_THAT(outcome.cookie, MatchesRegex(GetParam().cookie));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    RealServers, EngineAgainstSiteAnswering,
    ::testing::Values(WaysCase{"as_the_authority", {}, kSessionOnly},
                      WaysCase{"chunked", {"--chunked"}, kSessionOnly},
                      WaysCase{"route_cookie", {"--route-cookie"}, kRouteAndSession},
                      WaysCase{"lower_case_headers", {"--lower-case-headers"}, kSessionOnly},
                      WaysCase{"all_three",
                               {"--chunked", "--route-cookie", "--lower-case-headers"},
                               kRouteAndSession}),
    testing::CaseName());

}  // namespace
}  // namespace quorvin
