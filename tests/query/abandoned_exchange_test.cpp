// An abandoned exchange ends at once, whatever the site does: a new query or the engine's end
// closes its connection within milliseconds and its thread ends, even while the site keeps
// bytes waiting so that the reading never has to wait, or while an https site never answers the
// handshake.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "query/query_engine.h"
#include "tests/support/case_name.h"
#include "tests/support/loopback_server.h"
#include "tests/support/recording_view.h"
#include "tests/support/thread_count.h"

namespace quorvin {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::RecordingView;
using testing::Reply;

// The abandon asked for: from then on the exchange is to close its socket and end its thread at
// once (it takes milliseconds), not at the end of its bounds (the read bound is 60 s) nor when
// the site stops. The bound leaves room for a loaded machine and for Wine, where a snapshot of
// the threads alone takes tens of milliseconds; it tells "at once" from "at a bound", and is no
// measure of how fast.
constexpr auto kClosedWithin = 2s;

Reply StreamsWithoutEnd() {
    Reply reply{std::string(64 * 1024, 'x')};
    reply.endless = true;
    return reply;
}

Reply TricklesWithoutEnd() {
    Reply reply{std::string(1024, 'x')};
    reply.endless = true;
    reply.pieceSize = 16;
    reply.pieceDelay = 1ms;
    return reply;
}

Reply NeverAnswers() {
    Reply reply;
    reply.holdOpen = true;
    return reply;
}

// The process's first TLS session loads the system's trusted roots, tens of milliseconds (more
// under a sanitizer) before its first byte goes out; later sessions, as a query's, do not. That
// first one is made here, against a server that closes at once.
void LoadTrustedRoots() {
    Reply closes;
    closes.readRequest = false;
    LoopbackServer server({closes});
    TransferTarget target{"127.0.0.1", server.Port()};
    target.tls = true;
    target.tlsName = "localhost";
    Transfer(target, "", TransferBounds{1s, 1s});
}

enum class Abandon { NewQuery, EngineEnds };

struct AbandonCase {
    const char* name;
    Reply (*site)();
    Abandon abandon;
    Scheme scheme = Scheme::Http;  // https: the exchange waits in the handshake
};

void PrintTo(const AbandonCase& c, std::ostream* out) {
    *out << c.name;
}

class AbandonedExchange : public ::testing::TestWithParam<AbandonCase> {};

TEST_P(AbandonedExchange, ClosesItsConnectionAndEndsItsThreadAtOnce) {
    LoopbackServer server({GetParam().site()});
    RecordingView view;
    EngineOptions options;
    options.site = SiteAddress{"127.0.0.1", server.Port()};
    options.answerBound = size_t{1} << 30;  // the reading would go on until the site stops
    options.hosts.portal.scheme = GetParam().scheme;
    if (GetParam().scheme == Scheme::Https) {
        LoadTrustedRoots();
    }
    auto engine = std::make_unique<QueryEngine>(view, options);
    const int threadsBefore = testing::RunningThreads();

    engine->Timer1Timer();
    for (int wait = 0; wait < 5000 && server.Connections() == 0; ++wait) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(server.Connections(), 1);
    std::this_thread::sleep_for(100ms);
    const auto abandoned = LoopbackServer::Clock::now();
    if (GetParam().abandon == Abandon::NewQuery) {
        engine->ResetQuery(view.Inputs());
    } else {
        engine.reset();
    }

    const auto closed = server.ClosedByClient(0, 5s);
    ASSERT_TRUE(closed.has_value());
    EXPECT_LE(*closed - abandoned, kClosedWithin);
    EXPECT_TRUE(testing::ThreadsBackTo(threadsBefore, kClosedWithin))
        << testing::RunningThreads() << " threads, " << threadsBefore << " before";
    EXPECT_EQ(view.tickRequests, 0);  // nothing of the abandoned exchange came back
}

INSTANTIATE_TEST_SUITE_P(
    Sites, AbandonedExchange,
    ::testing::Values(
        AbandonCase{"StreamsWithoutEnd_NewQuery", StreamsWithoutEnd, Abandon::NewQuery},
        AbandonCase{"StreamsWithoutEnd_EngineEnds", StreamsWithoutEnd, Abandon::EngineEnds},
        AbandonCase{"TricklesWithoutEnd_NewQuery", TricklesWithoutEnd, Abandon::NewQuery},
        AbandonCase{"NeverAnswers_EngineEnds", NeverAnswers, Abandon::EngineEnds},
        AbandonCase{"NeverAnswersTheHandshake_NewQuery", NeverAnswers, Abandon::NewQuery,
                    Scheme::Https},
        AbandonCase{"NeverAnswersTheHandshake_EngineEnds", NeverAnswers, Abandon::EngineEnds,
                    Scheme::Https}),
    testing::CaseName());

}  // namespace
}  // namespace quorvin
