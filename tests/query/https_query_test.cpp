// Queries over https against a TLS server on loopback, reached through the site's address (as
// QUORVIN_SITE does) under the test certificates' names: the same four requests as over http but
// for the Referer lines' scheme; a certificate that cannot be trusted halts the query at the
// handshake, saying why, with nothing of the request sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log_stamp.h"
#include "query/halt_notice.h"
#include "query/query_engine.h"
#include "tests/support/case_name.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_server.h"
#include "tests/support/query_driver.h"
#include "tests/support/recording_view.h"
#include "tests/support/test_certificates.h"
#include "tests/support/tls_loopback_server.h"

namespace quorvin {
namespace {

using namespace std::chrono_literals;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using testing::ReadFixture;
using testing::RecordingView;
using testing::Replaced;
using ::testing::SizeIs;
using testing::TlsLoopbackServer;

// The test certificates' names, over https on their default port.
SiteHosts TestHosts(std::filesystem::path caFile) {
    SiteHosts hosts;
    hosts.portal = SiteHost{testing::kTestPortalHost, 443, Scheme::Https};
    hosts.query = SiteHost{testing::kTestQueryHost, 443, Scheme::Https};
    hosts.caFile = std::move(caFile);
    return hosts;
}

EngineOptions OptionsFor(int port, SiteHosts hosts) {
    EngineOptions options;
    options.hosts = std::move(hosts);
    options.site = SiteAddress{"127.0.0.1", port};
    options.connectBound = 5s;
    options.readBound = 5s;
    return options;
}

// The request of `stage` as it goes to the test hosts over plain http.
std::string HttpRequest(int stage) {
    std::string request = ReadFixture("requests/request" + std::to_string(stage) + ".http");
    request = Replaced(request, "@PORTAL_HOST@", testing::kTestPortalHost);
    return Replaced(request, "@QUERY_HOST@", testing::kTestQueryHost);
}

class HttpsQuery : public ::testing::Test {
protected:
    HttpsQuery() {
        view.plate = "a12345";
        view.engine = "12345六";
    }
    RecordingView view;
};

TEST_F(HttpsQuery, SendsTheHttpRequestsButForTheReferersScheme) {
    TlsLoopbackServer server(
        testing::TestCertificate("server"), testing::TestKey(),
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n",
         ReadFixture("pages/vehicle_unprocessed.http"), ReadFixture("pages/violation_list.http"),
         ReadFixture("pages/violation_detail.http")});
    QueryEngine engine(view, OptionsFor(server.Port(), TestHosts(testing::TestCaFile())));
    engine.ResetQuery(view.Inputs());
    ASSERT_TRUE(testing::RunQuery(engine, view));
    EXPECT_EQ(engine.Record().outcome, QueryOutcome::Done);
    const std::vector<std::string> requests = server.Requests();
    ASSERT_THAT(requests, SizeIs(4));
    for (int stage = 0; stage < 4; ++stage) {
        EXPECT_EQ(requests[stage],
                  Replaced(HttpRequest(stage), "Referer: http://", "Referer: https://"))
            << "request " << stage;
    }
    EXPECT_NE(requests[1].find("Referer: https://portal.quorvin-test.example/portals/"),
              std::string::npos);
    EXPECT_THAT(view.log, SizeIs(4));
}

// A host named by its address is checked against the certificate's addresses, and gets no SNI.
TEST_F(HttpsQuery, AnAddressIsCheckedAgainstTheCertificatesAddresses) {
    TlsLoopbackServer server(
        testing::TestCertificate("server"), testing::TestKey(),
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ReadFixture("pages/vehicle_normal.http")});
    SiteHosts hosts;
    hosts.portal = hosts.query = SiteHost{"127.0.0.1", server.Port(), Scheme::Https};
    hosts.caFile = testing::TestCaFile();
    EngineOptions options = OptionsFor(server.Port(), hosts);
    options.site.reset();
    options.systemProxy = [] { return platform::SystemProxy{}; };
    view.plate = "B67890";
    view.province = "沪";
    QueryEngine engine(view, options);
    engine.ResetQuery(view.Inputs());
    ASSERT_TRUE(testing::RunQuery(engine, view));
    EXPECT_EQ(engine.Record().outcome, QueryOutcome::Done) << view.log.back();
    ASSERT_THAT(server.Requests(), SizeIs(2));
    EXPECT_NE(
        server.Requests()[1].find("\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"),
        std::string::npos);
}

struct RefusedCase {
    const char* name;
    const char* certificate;
    bool privateCa;  // whether config.ini names the test CA
    platform::TlsFailure failure;
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedCertificates : public HttpsQuery, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCertificates, HaltTheQueryAtTheHandshakeSayingWhy) {
    const RefusedCase& c = GetParam();
    TlsLoopbackServer server(testing::TestCertificate(c.certificate), testing::TestKey(),
                             {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
    const auto caFile = c.privateCa ? testing::TestCaFile() : std::filesystem::path();
    QueryEngine engine(view, OptionsFor(server.Port(), TestHosts(caFile)));
    engine.ResetQuery(view.Inputs());
    ASSERT_TRUE(testing::RunQuery(engine, view));
    const QueryRecord& record = engine.Record();
    EXPECT_EQ(record.outcome, QueryOutcome::Halted);
    EXPECT_EQ(record.halt.cause, QueryHalt::Cause::TlsFailed);
    EXPECT_EQ(record.halt.tls.failure, c.failure) << record.halt.tls.detail;
    EXPECT_EQ(record.halt.tlsName, testing::kTestPortalHost);
    EXPECT_EQ(record.halt.stage, Stage::Portal);
    EXPECT_TRUE(engine.State().Busy);
    ASSERT_THAT(view.log, SizeIs(2));
    EXPECT_THAT(view.log[1], EndsWith(std::string(kHaltMark) + c.reason));
    EXPECT_EQ(server.Connections(), 1);  // never retried, over TLS or plain http
    EXPECT_EQ(server.Sessions(), 0);
    EXPECT_THAT(server.Requests(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    HttpsQuery, RefusedCertificates,
    ::testing::Values(RefusedCase{"untrusted_without_the_private_ca", "server", false,
                                  platform::TlsFailure::Untrusted,
                                  "网站 portal.quorvin-test.example 的证书不受信任"},
                      RefusedCase{"self_signed", "self-signed", true,
                                  platform::TlsFailure::Untrusted,
                                  "网站 portal.quorvin-test.example 的证书不受信任"},
                      RefusedCase{"another_name", "other-name", true,
                                  platform::TlsFailure::NameMismatch,
                                  "网站的证书与域名 portal.quorvin-test.example 不符"},
                      RefusedCase{"expired", "expired", true, platform::TlsFailure::Expired,
                                  "网站 portal.quorvin-test.example 的证书已过期或尚未生效"}),
    testing::CaseName());

// A server that takes the connection and never answers the greeting: the connect bound ends the
// handshake, and the query halts saying so.
TEST_F(HttpsQuery, AServerThatNeverAnswersTheHandshakeHaltsAtTheConnectBound) {
    testing::Reply silent;
    silent.holdOpen = true;
    testing::LoopbackServer server({silent});
    EngineOptions options = OptionsFor(server.Port(), TestHosts(testing::TestCaFile()));
    options.connectBound = 300ms;
    QueryEngine engine(view, options);
    engine.ResetQuery(view.Inputs());
    ASSERT_TRUE(testing::RunQuery(engine, view));
    EXPECT_EQ(engine.Record().halt.cause, QueryHalt::Cause::TlsFailed);
    EXPECT_EQ(engine.Record().halt.tls.failure, platform::TlsFailure::Handshake);
    ASSERT_THAT(view.log, SizeIs(2));
    EXPECT_THAT(view.log[1], EndsWith("握手失败：the server did not answer in time"));
}

}  // namespace
}  // namespace quorvin
