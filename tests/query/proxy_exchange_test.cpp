// Queries through an HTTP proxy, played by a loopback server: a plain request goes to it with the
// whole URL on its request line and nothing else changed; an https host is asked for by CONNECT,
// and a proxy that answers it with an error, or that refuses the connection, is a failed
// connection that starts the query over. The proxy comes from config.ini or from the system.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log_stamp.h"
#include "query/proxy_tunnel.h"
#include "query/query_engine.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_server.h"
#include "tests/support/query_driver.h"
#include "tests/support/recording_view.h"
#include "tests/support/unresolvable_host.h"

namespace quorvin {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using testing::LoopbackServer;
using testing::ReadFixture;
using testing::RecordingView;
using testing::Replaced;
using testing::Reply;
using ::testing::SizeIs;

// The built-in hosts, reached through `proxy` only: their names are never looked up.
EngineOptions ThroughProxy(int proxyPort) {
    EngineOptions options;
    options.hosts.proxy = ProxyServer{"127.0.0.1", proxyPort};
    options.connectBound = 2s;
    options.readBound = 2s;
    options.systemProxy = [] { return platform::SystemProxy{}; };
    return options;
}

std::string Golden(int stage) {
    std::string golden = ReadFixture("requests/request" + std::to_string(stage) + ".http");
    golden = Replaced(golden, "@PORTAL_HOST@", site::kPortalHost);
    return Replaced(golden, "@QUERY_HOST@", site::kQueryHost);
}

// The request as a proxy takes it: the whole URL after the method.
std::string AbsoluteForm(std::string request, std::string_view host) {
    const std::size_t path = request.find(' ') + 1;
    return request.insert(path, "http://" + std::string(host));
}

class ProxyExchange : public ::testing::Test {
protected:
    ProxyExchange() {
        view.plate = "a12345";
        view.engine = "12345六";
    }
    RecordingView view;
};

TEST_F(ProxyExchange, APlainRequestNamesTheWholeUrlAndIsOtherwiseUnchanged) {
    LoopbackServer proxy({
        Reply{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
        Reply{ReadFixture("pages/vehicle_unprocessed.http")},
        Reply{ReadFixture("pages/violation_list.http")},
        Reply{ReadFixture("pages/violation_detail.http")},
    });
    QueryEngine engine(view, ThroughProxy(proxy.Port()));
    engine.ResetQuery(view.Inputs());
    ASSERT_TRUE(testing::RunQuery(engine, view));
    EXPECT_EQ(engine.Record().outcome, QueryOutcome::Done);
    const std::vector<std::string> requests = proxy.Requests();
    ASSERT_THAT(requests, SizeIs(4));
    EXPECT_EQ(requests[0], AbsoluteForm(Golden(0), site::kPortalHost));
    for (int stage = 1; stage < 4; ++stage) {
        EXPECT_EQ(requests[stage], AbsoluteForm(Golden(stage), site::kQueryHost))
            << "request " << stage;
    }
    EXPECT_THAT(requests[2], ::testing::StartsWith("POST http://" + std::string(site::kQueryHost) +
                                                   "/jgjww/wzcx/wzcx_result.jsp HTTP/1.1\r\n"));
}

TEST_F(ProxyExchange, TheSystemsProxyCarriesARequestUnlessItsBypassNamesTheHost) {
    LoopbackServer proxy({Reply{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}});
    const std::string url = "http://127.0.0.1:" + std::to_string(proxy.Port()) + "/";
    EngineOptions options = ThroughProxy(0);
    options.hosts.proxy.reset();
    options.systemProxy = [url] {
        return platform::SystemProxy{platform::SystemProxy::Form::Environment, url, {}, {}};
    };
    QueryEngine engine(view, options);
    engine.ResetQuery(view.Inputs());
    testing::Tick(engine, view);
    ASSERT_THAT(proxy.Requests(), SizeIs(1));
    EXPECT_EQ(proxy.Requests()[0], AbsoluteForm(Golden(0), site::kPortalHost));

    // Bypassed, the host's name is looked up (and not found).
    options.hosts.portal = SiteHost{std::string(testing::kUnresolvableHost)};
    options.systemProxy = [url] {
        return platform::SystemProxy{
            platform::SystemProxy::Form::Environment, url, {}, "localhost,.invalid"};
    };
    QueryEngine bypassed(view, options);
    bypassed.ResetQuery(view.Inputs());
    testing::Tick(bypassed, view);
    EXPECT_EQ(bypassed.Record().halt.cause, QueryHalt::Cause::LookupFailed);
    EXPECT_EQ(proxy.Connections(), 1);
}

// An https host through a proxy: CONNECT, and the proxy's status code as the failed
// connection's number. A proxy that could not reach the site (5xx) is a failed connection,
// and the query starts over.
TEST_F(ProxyExchange, AProxyThatCannotReachTheSiteIsAFailedConnection) {
    LoopbackServer proxy({Reply{"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n"}});
    EngineOptions options = ThroughProxy(proxy.Port());
    options.hosts.portal = SiteHost{"portal.quorvin-test.example", 443, Scheme::Https};
    QueryEngine engine(view, options);
    engine.ResetQuery(view.Inputs());
    testing::Tick(engine, view);
    EXPECT_THAT(proxy.Requests(), ElementsAre(ConnectRequest("portal.quorvin-test.example:443")));
    const QueryRecord& record = engine.Record();
    EXPECT_EQ(record.outcome, QueryOutcome::Connecting);
    ASSERT_THAT(view.log, SizeIs(2));
    EXPECT_THAT(view.log[1], EndsWith("，连接网站失败:503"));
    EXPECT_FALSE(engine.State().Busy);
    EXPECT_EQ(engine.State().QueryStage, Stage::Portal);
    testing::Tick(engine, view);  // and it starts over
    EXPECT_EQ(proxy.Connections(), 2);
    EXPECT_THAT(view.log, SizeIs(4));
}

// One that refuses the tunnel itself (4xx: not allowed, or credentials wanted) refuses it at
// every attempt: logged as a failed connection with its status, the query halts, naming it.
TEST_F(ProxyExchange, AProxyThatRefusesTheTunnelHaltsTheQuery) {
    for (const char* status : {"403 Forbidden", "407 Proxy Authentication Required"}) {
        SCOPED_TRACE(status);
        LoopbackServer proxy(
            {Reply{std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\n\r\n"}});
        EngineOptions options = ThroughProxy(proxy.Port());
        options.hosts.portal = SiteHost{"portal.quorvin-test.example", 443, Scheme::Https};
        view.log.clear();
        QueryEngine engine(view, options);
        engine.ResetQuery(view.Inputs());
        testing::Tick(engine, view);
        testing::Tick(engine, view);
        const std::string code(status, 3);
        const QueryRecord& record = engine.Record();
        EXPECT_EQ(record.outcome, QueryOutcome::Halted);
        EXPECT_EQ(record.halt.cause, QueryHalt::Cause::ProxyRefused);
        EXPECT_EQ(record.halt.proxyStatus, std::stoi(code));
        EXPECT_EQ(proxy.Connections(), 1);
        ASSERT_THAT(view.log, SizeIs(3));
        EXPECT_THAT(view.log[1], EndsWith("，连接网站失败:" + code));
        EXPECT_THAT(view.log[2],
                    EndsWith("，查询中止：代理服务器 127.0.0.1:" + std::to_string(proxy.Port()) +
                             " 拒绝了到网站的连接（" + code + "）"));
    }
}

TEST_F(ProxyExchange, AProxyThatRefusesTheConnectionIsAFailedConnection) {
    const testing::ClosedLoopbackPort closed;
    QueryEngine engine(view, ThroughProxy(closed.Port()));
    engine.ResetQuery(view.Inputs());
    testing::Tick(engine, view);
    EXPECT_EQ(engine.Record().outcome, QueryOutcome::Connecting);
    ASSERT_THAT(view.log, SizeIs(2));
    EXPECT_THAT(view.log[1], EndsWith("，连接网站失败:" +
                                      std::to_string(testing::loopback::kConnectionRefused)));
    EXPECT_EQ(engine.Record().host, "127.0.0.1");
}

}  // namespace
}  // namespace quorvin
