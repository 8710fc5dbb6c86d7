// While connections fail the query starts over again and again, each attempt logged with its
// start line and its failure line; the first retries come on the next ticks, later ones spaced
// out, so that a refused site costs little. Driven with a clock the test sets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "base/log_stamp.h"
#include "query/query_engine.h"
#include "tests/support/case_name.h"
#include "tests/support/loopback_server.h"
#include "tests/support/query_driver.h"
#include "tests/support/recording_view.h"

namespace quorvin {
namespace {

using namespace std::chrono_literals;
using testing::ClosedLoopbackPort;
using testing::LoopbackServer;
using testing::RecordingView;
using testing::Reply;
using testing::Tick;

const auto kNow = std::chrono::system_clock::from_time_t(1772586123);

class RetryPacing : public ::testing::Test {
protected:
    RetryPacing() {
        view.plate = "A12345";
        view.engine = "123456";
    }

    // An engine whose connections go to `port`, on the clock `now`.
    std::unique_ptr<QueryEngine> EngineFor(int port) {
        EngineOptions options;
        options.site = SiteAddress{"127.0.0.1", port};
        options.connectBound = 2s;
        options.readBound = 2s;
        options.clock = [] { return kNow; };
        options.pacingClock = [this] { return now; };
        return std::make_unique<QueryEngine>(view, options, QueryState{}, view.Inputs());
    }

    // One tick; whether it sent a request (and dealt with its outcome).
    bool Attempt(QueryEngine& engine) {
        const size_t lines = view.log.size();
        Tick(engine, view);
        return view.log.size() != lines;
    }

    // The log of `attempts` attempts, each refused: start line, failure line, and so on.
    std::vector<std::string> RefusedAttempts(size_t attempts) const {
        const std::string start = LogStamp(kNow) + "：机动车京A12345开始查询";
        const std::string failure = LogStamp(kNow) + "，连接网站失败:" +
                                    std::to_string(testing::loopback::kConnectionRefused);
        std::vector<std::string> log;
        for (size_t attempt = 0; attempt < attempts; ++attempt) {
            log.push_back(start);
            log.push_back(failure);
        }
        return log;
    }

    RecordingView view;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 1h;
};

// Retry n comes after n failed connections in a row, this long after the last of them.
struct SpacingCase {
    const char* name;
    int retry;
    std::chrono::milliseconds delay;
};

void PrintTo(const SpacingCase& c, std::ostream* out) {
    *out << c.name;
}

class RetrySpacing : public RetryPacing, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(RetrySpacing, TheRetryWaitsItsDelayAndEveryAttemptIsLogged) {
    const SpacingCase& c = GetParam();
    const ClosedLoopbackPort closed;
    auto engine = EngineFor(closed.Port());
    for (int failure = 1; failure <= c.retry; ++failure) {
        now += 2s;  // each earlier retry once its time has come
        ASSERT_TRUE(Attempt(*engine)) << "attempt " << failure;
    }
    if (c.delay > 0ms) {
        now += c.delay - 1ms;
        EXPECT_FALSE(Attempt(*engine));
        now += 1ms;
    }
    EXPECT_TRUE(Attempt(*engine));
    EXPECT_EQ(view.log, RefusedAttempts(static_cast<size_t>(c.retry) + 1));
    EXPECT_FALSE(engine->State().Busy);
    EXPECT_TRUE(view.ticking);  // the tick goes on between the attempts
}

INSTANTIATE_TEST_SUITE_P(
    Retries, RetrySpacing,
    ::testing::Values(SpacingCase{"first", 1, 0ms}, SpacingCase{"second", 2, 0ms},
                      SpacingCase{"third", 3, 0ms}, SpacingCase{"fourth", 4, 20ms},
                      SpacingCase{"fifth", 5, 40ms}, SpacingCase{"sixth", 6, 80ms},
                      SpacingCase{"seventh", 7, 160ms}, SpacingCase{"eighth", 8, 320ms},
                      SpacingCase{"ninth", 9, 640ms}, SpacingCase{"tenth", 10, 1280ms},
                      SpacingCase{"eleventh", 11, 2000ms}, SpacingCase{"twelfth", 12, 2000ms},
                      SpacingCase{"thirtieth", 30, 2000ms}),
    testing::CaseName());

TEST_F(RetryPacing, ASuccessfulConnectionStartsTheSpacingAfresh) {
    auto closed = std::make_unique<ClosedLoopbackPort>();
    const int port = closed->Port();
    auto engine = EngineFor(port);
    for (int failure = 1; failure <= 6; ++failure) {
        now += 2s;
        ASSERT_TRUE(Attempt(*engine));
    }
    closed.reset();
    {
        // The site answers the portal request; the vehicle request is refused again.
        const LoopbackServer site({Reply{""}}, port);
        now += 2s;
        Tick(*engine, view);
        ASSERT_EQ(engine->State().QueryStage, Stage::Vehicle);
    }
    Tick(*engine, view);
    ASSERT_EQ(engine->State().QueryStage, Stage::Portal);
    // After six failures the next retry would wait 80 ms; after a connection it comes at once.
    EXPECT_TRUE(Attempt(*engine));
}

TEST_F(RetryPacing, ANewQueryStartsTheSpacingAfresh) {
    const ClosedLoopbackPort closed;
    auto engine = EngineFor(closed.Port());
    for (int failure = 1; failure <= 6; ++failure) {
        now += 2s;
        ASSERT_TRUE(Attempt(*engine));
    }
    EXPECT_FALSE(Attempt(*engine));
    engine->ResetQuery(view.Inputs());
    EXPECT_TRUE(Attempt(*engine));
}

}  // namespace
}  // namespace quorvin
