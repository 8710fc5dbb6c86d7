// Connecting to a name: the order its addresses are tried in, and the trying of each in turn,
// given lists of loopback addresses that refuse, stay silent or answer.
#include "base/connection.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/case_name.h"
#include "tests/support/loopback_endpoint.h"
#include "tests/support/loopback_server.h"
#include "tests/support/unresolvable_host.h"

namespace quorvin {
namespace {

using namespace std::chrono_literals;
using platform::Endpoint;
using testing::ClosedLoopbackPort;
using testing::FullLoopbackPort;
using testing::LoopbackEndpoint;
using testing::LoopbackServer;
using testing::Reply;
using testing::loopback::Family;
using Outcome = Connection::Outcome;
using Clock = std::chrono::steady_clock;

// The four endpoints differ only in family and port. The ordering cases just compare them, so
// nothing has to listen on ports 1 and 2. b4 and b6 serve the lookup cases below as well, which
// ask for port 2.
const Endpoint a4 = LoopbackEndpoint(Family::V4, 1);
const Endpoint b4 = LoopbackEndpoint(Family::V4, 2);
const Endpoint a6 = LoopbackEndpoint(Family::V6, 1);
const Endpoint b6 = LoopbackEndpoint(Family::V6, 2);

// `found` is the lookup's answer in the order it gave it, and `tried` is the whole order expected.
// An empty `preferred` means that no address is to be moved to the front.
struct OrderCase {
    const char* name;
    std::vector<Endpoint> found;
    std::optional<Endpoint> preferred;
    std::vector<Endpoint> tried;
};

class OrderAddressesCases : public ::testing::TestWithParam<OrderCase> {};

// Whole vectors are compared, so an address that is missing, doubled or out of place fails the
// case.
TEST_P(OrderAddressesCases, Orders) {
    EXPECT_EQ(OrderAddresses(GetParam().found, GetParam().preferred), GetParam().tried);
}

// Take {a6, b6, a4, b4}: a6 goes first, then a4 as the first of the other family, then b6 and b4.
// A preferred address takes no turn of its own: with b6 preferred in {a6, b6, a4}, the rest still
// begins with a6, although b6 and a6 share a family.
INSTANTIATE_TEST_SUITE_P(
    Connection, OrderAddressesCases,
    ::testing::Values(
        OrderCase{"nothing", {}, std::nullopt, {}},
        OrderCase{"one family keeps the system's order", {b4, a4}, std::nullopt, {b4, a4}},
        OrderCase{"families take turns from the system's first",
                  {a6, b6, a4, b4},
                  std::nullopt,
                  {a6, a4, b6, b4}},
        OrderCase{"the preferred address first and once", {a6, b6, a4}, b6, {b6, a6, a4}},
        OrderCase{"a preferred address the lookup did not give still first", {a4}, b4, {b4, a4}},
        OrderCase{"the preferred address alone when the lookup gave none", {}, a6, {a6}},
        OrderCase{"an address given twice is tried once", {a4, a6, a4}, std::nullopt, {a4, a6}}),
    testing::CaseName());

struct LookUpCase {
    const char* name;
    std::string host;
    std::vector<Endpoint> found;
};

class LookUpAddressesCases : public ::testing::TestWithParam<LookUpCase> {};

// The port passed in comes back in each endpoint, which is why the cases expect b4 and b6, the
// endpoints on port 2.
TEST_P(LookUpAddressesCases, LooksUp) {
    EXPECT_EQ(platform::LookUpAddresses(GetParam().host, 2), GetParam().found);
}

// A name that cannot be resolved gives an empty list rather than an exception.
INSTANTIATE_TEST_SUITE_P(Connection, LookUpAddressesCases,
                         ::testing::Values(LookUpCase{"IPv4 address", "127.0.0.1", {b4}},
                                           LookUpCase{"IPv6 address", "::1", {b6}},
                                           LookUpCase{"name that no lookup gives an address for",
                                                      std::string(testing::kUnresolvableHost),
                                                      {}}),
                         testing::CaseName());

// A first address that refuses, or stays silent until its share of the bound runs out, leaves
// the second its own share.
TEST(ConnectFirst, TheSecondAddressAnswersWhenTheFirstRefusesOrIsSilent) {
    const ClosedLoopbackPort refusing;
    const FullLoopbackPort silent;
    LoopbackServer server({Reply{""}});
    for (const int first : {refusing.Port(), silent.Port()}) {
        const std::vector<Endpoint> addresses = {LoopbackEndpoint(Family::V4, first),
                                                 LoopbackEndpoint(Family::V4, server.Port())};
        // The deadline is taken afresh in each round. In the silent round the first address must
        // be given up before the 2 s are over, or no time would be left for the server that
        // answers.
        const Connection connection = ConnectFirst(addresses, Clock::now() + 2s, {});
        EXPECT_EQ(connection.outcome, Outcome::Connected) << first;
        // The peer tells which address answered, here the second in both rounds.
        EXPECT_EQ(connection.peer, addresses[1]);
        EXPECT_NE(connection.socket, nullptr);
        EXPECT_EQ(connection.error, 0);
    }
}

TEST(ConnectFirst, WhenNoAddressAnswersTheLastOnesErrorIsReported) {
    const FullLoopbackPort silent;
    const ClosedLoopbackPort closed;
    // The silent address uses up its share first, and its timeout must then give way to the
    // refusal that follows it.
    const Connection refusedLast =
        ConnectFirst(std::vector{LoopbackEndpoint(Family::V4, silent.Port()),
                                 LoopbackEndpoint(Family::V4, closed.Port())},
                     Clock::now() + 1s, {});
    EXPECT_EQ(refusedLast.outcome, Outcome::ConnectFailed);
    EXPECT_EQ(refusedLast.error, testing::loopback::kConnectionRefused);
    EXPECT_EQ(refusedLast.socket, nullptr);
    EXPECT_EQ(refusedLast.peer, std::nullopt);

    // With the order turned round, the early refusal must not hide the later timeout.
    const Connection silentLast =
        ConnectFirst(std::vector{LoopbackEndpoint(Family::V4, closed.Port()),
                                 LoopbackEndpoint(Family::V4, silent.Port())},
                     Clock::now() + 1s, {});
    EXPECT_EQ(silentLast.outcome, Outcome::ConnectFailed);
    EXPECT_EQ(silentLast.error, platform::kTimedOut);

    // With no address there is nothing to try, and the outcome differs from that of a failed
    // connection.
    EXPECT_EQ(ConnectFirst({}, Clock::now() + 1s, {}).outcome, Outcome::NoSocket);
}

TEST(ConnectFirst, AStopEndsEveryTryAtOnce) {
    const FullLoopbackPort silent;
    std::stop_source stop;
    // The delay lets ConnectFirst get into its wait on the first address, so that the stop has to
    // break a wait in progress.
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(200ms);
        stop.request_stop();
    });
    const auto started = Clock::now();
    // The same silent address stands three times, so a stop that ended just the current try would
    // leave two more to wait for.
    const Connection connection =
        ConnectFirst(std::vector(3, LoopbackEndpoint(Family::V4, silent.Port())), started + 60s,
                     stop.get_token());
    // A std::thread that is still joinable when destroyed ends the program, so it is joined before
    // the checks.
    stopper.join();
    EXPECT_EQ(connection.outcome, Outcome::ConnectFailed);
    // A stop has no error of its own: it is reported as a timeout.
    EXPECT_EQ(connection.error, platform::kTimedOut);
    EXPECT_LT(Clock::now() - started, 10s);  // well before the first address's share is over
}

}  // namespace
}  // namespace quorvin
