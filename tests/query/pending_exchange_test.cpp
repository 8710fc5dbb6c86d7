// The exchange in flight takes its answer apart on its own thread: the window's thread gets what
// the page holds, never the long answer itself.
#include "query/pending_exchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/loopback_server.h"

namespace quorvin {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::Reply;

TEST(PendingExchange, TakesTheDecodedAnswerApartOnItsOwnThread) {
    LoopbackServer server({Reply{"HTTP/1.1 200 OK\r\n\r\n\xB2\xE9\xD1\xAF"}});  // 查询
    std::atomic<bool> arrived = false;
    std::thread::id tookApartOn;
    std::string seen;
    PendingExchange exchange(
        TransferTarget{"127.0.0.1", server.Port()}, "GET / HTTP/1.1\r\n\r\n", {2s, 2s},
        [&](std::string answer) {
            tookApartOn = std::this_thread::get_id();
            seen = answer;
            ScrapedAnswer scraped;
            scraped.statusLine = "taken apart";
            return scraped;
        },
        [&] { arrived = true; });
    for (int wait = 0; wait < 400 && !arrived; ++wait) {
        std::this_thread::sleep_for(5ms);
    }
    std::optional<PendingExchange::Outcome> outcome = exchange.TakeResult();
    ASSERT_TRUE(outcome);
    EXPECT_NE(tookApartOn, std::this_thread::get_id());
    EXPECT_EQ(seen, "HTTP/1.1 200 OK\r\n\r\n查询");
    EXPECT_EQ(outcome->answer.statusLine, "taken apart");
    EXPECT_TRUE(outcome->transfer.answer.empty());  // dropped once taken apart
    EXPECT_EQ(outcome->transfer.outcome, TransferResult::Outcome::Answered);
}

}  // namespace
}  // namespace quorvin
