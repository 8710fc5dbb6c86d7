/*
 * Checks how a request is put into bytes, then how an exchange runs over real loopback sockets
 * against servers that play scripted replies. A transfer connects, sends, and reads until the
 * answer is whole, the server closes, a bound is met or a stop is asked. It hands back an outcome,
 * the bytes as they came, how the reading ended and the address that answered. A server given
 * several replies plays them in order over its connections, so the order of transfers matters.
 */
#include "query/http_exchange.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include <memory>
#include <stdexcept>
#include <thread>

#include "base/connection.h"
#include "query/engine_options.h"
#include "tests/support/loopback_endpoint.h"
#include "tests/support/loopback_server.h"
#include "tests/support/unresolvable_host.h"

namespace quorvin {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackEndpoint;
using testing::LoopbackServer;
using testing::Reply;
using testing::loopback::Family;
using Outcome = TransferResult::Outcome;

struct FrameCase {
    const char* name;
    std::string path, headers, body, expected;
};

class FrameRequestCases : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameRequestCases, Frames) {
    const auto& c = GetParam();
    EXPECT_EQ(FrameRequest(c.path, c.headers, c.body), c.expected);
}

// The verb depends on whether the body is empty, the sending on whether it is blank: three blank
// characters still make a POST but add nothing after the headers. Header lines bring their own
// line ends; only the blank line after them is added.
INSTANTIATE_TEST_SUITE_P(
    HttpExchange, FrameRequestCases,
    ::testing::Values(
        FrameCase{"get", "/p", "A: 1\r\n", "", "GET /p HTTP/1.1\r\nA: 1\r\n\r\n"},
        FrameCase{"post", "/p", "A: 1\r\n", "a=1&b=2", "POST /p HTTP/1.1\r\nA: 1\r\n\r\na=1&b=2"},
        FrameCase{"post body untrimmed", "/p", "", " a ", "POST /p HTTP/1.1\r\n\r\n a "},
        FrameCase{"blank body is not sent", "/p", "", " \t ", "POST /p HTTP/1.1\r\n\r\n"}),
    testing::CaseName());

// The connect bound, then the read bound. A third value caps the bytes of the answer; its default,
// used here, lets 3,000,000 through.
const TransferBounds kBounds{2s, 2s};

TEST(Transfer, ReadsEverythingUntilTheServerCloses) {
    // 23 bytes, one every 10 ms, take about a quarter of a second, well inside the read bound, and
    // have to be joined from many reads.
    Reply trickle{std::string(20, 'x') + "end"};
    trickle.pieceSize = 1;
    trickle.pieceDelay = 10ms;
    LoopbackServer server({Reply{""}, trickle, Reply{std::string(3'000'000, 'y')}});
    EXPECT_EQ(Transfer({"127.0.0.1", server.Port()}, "GET / HTTP/1.1\r\n\r\n", kBounds).answer, "");
    EXPECT_EQ(Transfer({"127.0.0.1", server.Port()}, "GET / HTTP/1.1\r\n\r\n", kBounds).answer,
              std::string(20, 'x') + "end");
    EXPECT_EQ(
        Transfer({"127.0.0.1", server.Port()}, "GET / HTTP/1.1\r\n\r\n", kBounds).answer.size(),
        3'000'000u);
    EXPECT_EQ(server.Requests().at(0), "GET / HTTP/1.1\r\n\r\n");
}

TEST(Transfer, ReportsWhyItCouldNotConnect) {
    const testing::ClosedLoopbackPort closed;
    const auto refused = Transfer({"127.0.0.1", closed.Port()}, "x", kBounds);
    EXPECT_EQ(refused.outcome, Outcome::ConnectFailed);
    EXPECT_EQ(refused.error, testing::loopback::kConnectionRefused);
    EXPECT_EQ(Transfer({std::string(testing::kUnresolvableHost), 80}, "x", kBounds).outcome,
              Outcome::LookupFailed);
}

TEST(Transfer, TheReadBoundEndsTheReadingWithWhatArrived) {
    // No length is stated, so only a close could end this answer, and the server withholds it.
    Reply held{"HTTP/1.1 200 OK\r\n\r\npartial"};
    held.holdOpen = true;
    LoopbackServer server({held});
    const auto result =
        Transfer({"127.0.0.1", server.Port()}, "GET / HTTP/1.1\r\n\r\n", {2s, 200ms});
    EXPECT_EQ(result.outcome, Outcome::Answered);
    EXPECT_EQ(result.answer, "HTTP/1.1 200 OK\r\n\r\npartial");
    EXPECT_EQ(result.end, AnswerEnd::TimedOut);
}

TEST(Transfer, SaysHowTheReadingEnded) {
    Reply heldShort{"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\npart"};
    heldShort.holdOpen = true;
    const struct {
        const char* name;
        Reply reply;
        AnswerEnd end;
    } cases[] = {
        {"closed, framed by the close", Reply{"HTTP/1.1 200 OK\r\n\r\nbody"}, AnswerEnd::Whole},
        {"closed once whole", Reply{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody"},
         AnswerEnd::Whole},
        {"closed before its length", Reply{"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\npart"},
         AnswerEnd::CutShort},
        {"closed within its chunks",
         Reply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\npart"},
         AnswerEnd::CutShort},
        {"held open before its length", heldShort, AnswerEnd::TimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server({c.reply});
        const auto result =
            Transfer({"127.0.0.1", server.Port()}, "GET / HTTP/1.1\r\n\r\n", {2s, 300ms});
        EXPECT_EQ(result.outcome, Outcome::Answered);
        // The bytes are raw: the size line `9` is still in the chunked answer, as taking chunks
        // off is no part of the transfer.
        EXPECT_EQ(result.answer, c.reply.bytes);
        EXPECT_EQ(result.end, c.end);
    }
}

TEST(Transfer, AServerThatKeepsTheConnectionOnceTheAnswerIsWholeIsLeft) {
    const std::string whole = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    Reply kept{whole};
    kept.holdOpen = true;  // until the client closes, or 20 s
    LoopbackServer server({kept});
    // The read bound outlasts the server's 20 s, so a client that waited for the close would get
    // the same bytes but fail the last check.
    const auto result = Transfer({"127.0.0.1", server.Port()}, "GET / HTTP/1.1\r\n\r\n", {2s, 30s});
    EXPECT_EQ(result.outcome, Outcome::Answered);
    EXPECT_EQ(result.answer, whole);
    EXPECT_TRUE(server.ClosedByClient(0, 10s));  // it was the client that left
}

TEST(Transfer, BytesPastAContentLengthTooShortStillArriveBeforeTheClose) {
    // `he` already makes the answer whole. The other three bytes come in later pieces, so the
    // transfer has to linger briefly after the stated end instead of leaving at once.
    Reply sloppy{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello"};
    sloppy.pieceSize = 1;
    sloppy.pieceDelay = 5ms;
    LoopbackServer server({sloppy});
    EXPECT_EQ(Transfer({"127.0.0.1", server.Port()}, "GET / HTTP/1.1\r\n\r\n", kBounds).answer,
              sloppy.bytes);
}

TEST(Transfer, ReadingStopsAtTheAnswersBound) {
    LoopbackServer server({Reply{std::string(3'000'000, 'y')}});
    const auto result =
        Transfer({"127.0.0.1", server.Port()}, "GET / HTTP/1.1\r\n\r\n", {2s, 2s, 5'000});
    EXPECT_EQ(result.outcome, Outcome::Answered);
    EXPECT_EQ(result.answer, std::string(5'000, 'y'));
    EXPECT_EQ(result.end, AnswerEnd::TooLong);
}

TEST(Transfer, AStopEndsItAtOnce) {
    Reply held{"partial"};
    held.holdOpen = true;
    LoopbackServer server({held});
    std::stop_source stop;
    // The 200 ms give `partial` time to arrive, so that the stop meets a transfer already waiting
    // for more.
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(200ms);
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    const auto result = Transfer({"127.0.0.1", server.Port()}, "GET / HTTP/1.1\r\n\r\n", {2s, 30s},
                                 stop.get_token());
    stopper.join();
    EXPECT_EQ(result.answer, "partial");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);  // well before the read bound
}

TEST(Transfer, APeerThatHasGoneAwayDoesNotKillTheProgram) {
    Reply gone;
    // The request is left unread, so the send breaks off midway. On POSIX systems writing to a
    // connection the peer has closed raises SIGPIPE, which by default ends the process.
    gone.readRequest = false;
    LoopbackServer server({gone});
    const std::string large(8'000'000, 'q');  // more than any socket buffer holds
    const auto result = Transfer({"127.0.0.1", server.Port()}, large, kBounds);
    // A send that fails after connecting is not reported as a failed exchange: what could be read,
    // here nothing, is still the answer.
    EXPECT_EQ(result.outcome, Outcome::Answered);
    EXPECT_EQ(result.answer, "");
}

TEST(Transfer, ReachesAnIPv6AddressAndTellsItAnswered) {
    const auto server = testing::Ipv6LoopbackServer({Reply{"over six"}});
    if (!server) {
        GTEST_SKIP() << "no IPv6 loopback on this machine";
    }
    const auto site = ParseSiteAddress("[::1]:" + std::to_string(server->Port()));
    ASSERT_TRUE(site);
    // Both the bare address and the host as `ParseSiteAddress` gives it have to connect.
    for (const std::string& host : {std::string("::1"), site->host}) {
        const auto result = Transfer({host, server->Port()}, "GET / HTTP/1.1\r\n\r\n", kBounds);
        EXPECT_EQ(result.outcome, Outcome::Answered);
        EXPECT_EQ(result.answer, "over six");
        EXPECT_EQ(result.peer, LoopbackEndpoint(Family::V6, server->Port()));
    }
}

TEST(Transfer, APreferredAddressIsTriedFirstAndTheNamesOwnAfterIt) {
    LoopbackServer preferred({Reply{"preferred"}});
    LoopbackServer named({Reply{"named"}});
    const testing::ClosedLoopbackPort gone;
    struct Case {
        int preferredPort;
        std::string answer;
        int answeredPort;
    };
    for (const Case& c : {Case{preferred.Port(), "preferred", preferred.Port()},
                          Case{gone.Port(), "named", named.Port()}}) {
        const auto result =
            Transfer({"127.0.0.1", named.Port(), LoopbackEndpoint(Family::V4, c.preferredPort)},
                     "GET / HTTP/1.1\r\n\r\n", kBounds);
        EXPECT_EQ(result.outcome, Outcome::Answered);
        EXPECT_EQ(result.answer, c.answer);
        EXPECT_EQ(result.peer, LoopbackEndpoint(Family::V4, c.answeredPort));
    }
    // One each: the first round must not touch the name's own server once the preferred one has
    // answered, and the second reaches it after the closed port refused.
    EXPECT_EQ(preferred.Connections(), 1);
    EXPECT_EQ(named.Connections(), 1);
}

// Where `localhost` is both 127.0.0.1 and ::1 (see /etc/hosts), the address tried first stays
// silent and the other one answers within the connect bound.
TEST(Transfer, ANameWhoseFirstAddressIsSilentIsReachedAtItsSecond) {
    const auto found = platform::LookUpAddresses("localhost", 0);
    // The order is asked of `OrderAddresses` rather than assumed, since the silent port has to sit
    // on the address tried first.
    const auto ordered = OrderAddresses(found, std::nullopt);
    if (ordered.size() < 2 || ordered[0].family == ordered[1].family) {
        GTEST_SKIP() << "localhost is not both 127.0.0.1 and ::1 on this machine";
    }
    const auto familyOf = [](const platform::Endpoint& address) {
        return address.family == platform::Endpoint::Family::V6 ? Family::V6 : Family::V4;
    };
    // The same port on both addresses: the server's, if it is free on the other one.
    for (int attempt = 0; attempt < 20; ++attempt) {
        LoopbackServer server({Reply{"second"}}, 0, familyOf(ordered[1]));
        // Declared outside the `try` so that the port stays occupied during the transfer, and a
        // pointer because the constructor may throw.
        std::unique_ptr<testing::FullLoopbackPort> silent;
        try {
            silent =
                std::make_unique<testing::FullLoopbackPort>(familyOf(ordered[0]), server.Port());
        } catch (const std::runtime_error&) {
            continue;  // taken on the other address
        }
        // The 4 s for connecting have to cover both the wait on the silent address and the
        // connection to the second.
        const auto result =
            Transfer({"localhost", server.Port()}, "GET / HTTP/1.1\r\n\r\n", {4s, 2s});
        EXPECT_EQ(result.outcome, Outcome::Answered);
        EXPECT_EQ(result.answer, "second");
        EXPECT_EQ(result.peer, LoopbackEndpoint(familyOf(ordered[1]), server.Port()));
        return;
    }
    FAIL() << "no port was free on both loopback addresses";
}

}  // namespace
}  // namespace quorvin
