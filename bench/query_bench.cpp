// A whole query over loopback against the stand-in site, from ResetQuery to its end through real
// 10 ms ticks of a QTimer, over http and over https, beside its floor: four tick intervals plus
// four bare exchanges made by a minimal socket client.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <thread>

#include "base/text.h"
#include "bench/standin_thread.h"
#include "query/http_exchange.h"
#include "query/query_engine.h"
#include "query/requests.h"
#include "query/site.h"
#include "tests/support/null_view.h"
#include "tests/support/test_certificates.h"

namespace quorvin {
namespace {

using Site = bench::StandinThread;

// The view of the window during a query: Timer1 as the tick, stopped at the query's end, and
// a tick at once when the engine asks for one.
class TickedView : public testing::NullView {
public:
    TickedView(QTimer& tick, QueryEngine*& engine) : m_tick(tick), m_engine(engine) {}
    void OutcomeChanged(const QueryRecord& record) override {
        if (record.Ended()) {
            m_tick.stop();
            QCoreApplication::quit();
        }
    }
    void RequestQueryTick() override {
        QMetaObject::invokeMethod(
            &m_tick, [this] { m_engine->Timer1Timer(); }, Qt::QueuedConnection);
    }

private:
    QTimer& m_tick;
    QueryEngine*& m_engine;
};

// Whole queries against the stand-in site serving with `tls` (plain http without), its hosts
// named by `hosts`.
void RunWholeQuery(benchmark::State& state, const standin::TlsFiles& tls, const SiteHosts& hosts) {
    int argc = 1;
    char name[] = "quorvin-bench";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    Site site(tls);
    QTimer tick;
    tick.setInterval(10);
    QueryEngine* ticked = nullptr;
    TickedView view(tick, ticked);
    EngineOptions options;
    options.hosts = hosts;
    options.site = SiteAddress{"127.0.0.1", site.Port()};
    QueryEngine engine(view, options);
    ticked = &engine;
    QObject::connect(&tick, &QTimer::timeout, [&engine] { engine.Timer1Timer(); });
    for (auto _ : state) {
        engine.ResetQuery(testing::kSampleInputs);
        tick.start();
        app.exec();
        if (engine.State().QueryStage != Stage::Done) {
            state.SkipWithError("the query did not finish");
            break;
        }
    }
}

void WholeQuery(benchmark::State& state) {
    RunWholeQuery(state, {}, {});
}
BENCHMARK(WholeQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same over https: both hosts named https:// under the tests' certificate's names, its CA
// trusted beside the system's roots, a TLS handshake for each of the four requests.
void WholeQueryOverHttps(benchmark::State& state) {
    SiteHosts hosts;
    hosts.portal = SiteHost{testing::kTestPortalHost, 443, Scheme::Https};
    hosts.query = SiteHost{testing::kTestQueryHost, 443, Scheme::Https};
    hosts.caFile = testing::TestCaFile();
    RunWholeQuery(state, {testing::TestCertificate("server").string(), testing::TestKey().string()},
                  hosts);
}
BENCHMARK(WholeQueryOverHttps)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// One exchange the plainest way: connect, send, read to the close.
std::string BareExchange(int port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[65536];
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
        answer.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return answer;
}

// The value between `start` and `end` in raw answer bytes.
std::string Between(const std::string& text, const std::string& start, const std::string& end) {
    const size_t from = text.find(start) + start.size();
    return text.substr(from, text.find(end, from) - from);
}

void FourBareExchanges(benchmark::State& state) {
    Site site;
    const SiteHosts hosts;
    const std::string vehicleBody = "sf=11&carno=A12345&fdjh=123456";
    for (auto _ : state) {
        BareExchange(site.Port(), FrameRequest(site::kPortalPage, PortalHeaders(hosts), {}));
        const std::string vehicle = BareExchange(
            site.Port(), FrameRequest(site::kPreviewPage, VehicleHeaders(hosts, vehicleBody.size()),
                                      vehicleBody));
        const std::string cookie = Between(vehicle, "Set-Cookie:", ";");
        HiddenFormValues values{
            Between(vehicle, "hpzl.value=\"", "\""), Between(vehicle, "hphm.value=\"", "\""),
            Between(vehicle, "fdjh.value=\"", "\""), Between(vehicle, "yxqz.value=\"", "\"")};
        const std::string listBody = EncodeCp936(ViolationListBody("11", values));
        const std::string list = BareExchange(
            site.Port(),
            FrameRequest(site::kResultPage, ViolationListHeaders(hosts, listBody.size(), cookie),
                         listBody));
        const std::string path =
            std::string(site::kServicePath) + Between(list, "MM_openBrWindow('", "',");
        benchmark::DoNotOptimize(BareExchange(
            site.Port(), FrameRequest(path, ViolationDetailHeaders(hosts, cookie), {})));
    }
}
BENCHMARK(FourBareExchanges)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvin
