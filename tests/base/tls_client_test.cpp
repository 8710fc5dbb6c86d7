// TlsClient against TLS servers on loopback: nginx with the test certificates, started by ctest
// (tests/e2e/tls_site_fixture.sh), for a trusted session with an exchange over it and for each
// refusal with its kind; loopback servers of the test's own for servers that never finish the
// handshake.
#include "base/platform/tls.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "tests/support/case_name.h"
#include "tests/support/loopback_endpoint.h"
#include "tests/support/loopback_server.h"

namespace quorvin::platform {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackEndpoint;
using testing::LoopbackServer;
using testing::Reply;
using Clock = std::chrono::steady_clock;

// The fixture's folder, set when the tests are built. It holds the ports file and the certs folder
// that the helpers below read.
const std::filesystem::path kSite = QUORVIN_TLS_SITE;
const std::string kName = "query.quorvin-test.example";

// The port of the fixture's server `name`, from FOLDER/ports.
int SitePort(const std::string& name) {
    // The file holds pairs of a name and a port separated by white space. A name that is not found
    // throws, so that a fixture that is not running shows as that and not as a failed connection
    // to port 0.
    std::ifstream ports(kSite / "ports");
    std::string each;
    int port = 0;
    while (ports >> each >> port) {
        if (each == name) {
            return port;
        }
    }
    throw std::runtime_error("no port for " + name + " in " + (kSite / "ports").string());
}

std::filesystem::path Certificate(const char* file) {
    // An empty name must give an empty path, which stands for no CA file; joined to the folder it
    // would name the certs folder itself.
    return *file == '\0' ? std::filesystem::path() : kSite / "certs" / file;
}

// Gives a connected socket or throws. The tests declare it before the TlsClient built on it, so it
// is destroyed after the client.
std::unique_ptr<TcpSocket> Connected(int port) {
    auto socket = std::make_unique<TcpSocket>(Endpoint::Family::V4);
    const int error = socket->Connect(LoopbackEndpoint(testing::loopback::Family::V4, port),
                                      Clock::now() + 10s, std::stop_token());
    if (error != 0) {
        throw std::runtime_error("no connection to port " + std::to_string(port));
    }
    return socket;
}

// Everything the server sends until it ends the session, read `piece` bytes at a time.
std::string ReadToEnd(TlsClient& tls, size_t piece) {
    std::string answer;
    std::vector<char> buffer(piece);
    // One deadline covers the whole answer and does not start again with each piece.
    const Deadline deadline = Clock::now() + 30s;
    // Any result of zero or below ends the reading, so an answer that breaks off shows as a
    // shorter text in the caller's comparison.
    for (std::ptrdiff_t got; (got = tls.Receive(buffer, deadline, {})) > 0;) {
        answer.append(buffer.data(), static_cast<size_t>(got));
    }
    return answer;
}

// Connection: close makes the server end the session after its answer, and ReadToEnd relies on
// that end.
std::string Get(const std::string& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: " + kName + "\r\nConnection: close\r\n\r\n";
}

// Skips the four bytes of the blank line that ends the headers. An answer without one gives an
// empty body.
std::string BodyOf(const std::string& answer) {
    const size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

struct HandshakeCase {
    const char* name;
    const char* server;  // the fixture's server
    std::string host;    // the name the client asks for
    const char* caFile;  // in the fixture's certs folder; "" for none
    TlsFailure failure;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's contents.
void PrintTo(const HandshakeCase& c, std::ostream* out) {
    *out << c.name;
}

class Handshakes : public ::testing::TestWithParam<HandshakeCase> {};

TEST_P(Handshakes, EndAsTheCertificateAllows) {
    const HandshakeCase& c = GetParam();
    const auto socket = Connected(SitePort(c.server));
    TlsClient tls(*socket);
    const TlsOutcome outcome =
        tls.Handshake(c.host, Certificate(c.caFile), Clock::now() + 30s, std::stop_token());
    // The detail is printed with a failure, as the kind alone does not say what went wrong.
    EXPECT_EQ(outcome.failure, c.failure) << outcome.detail;
}

// The first cases share one server and change just the name asked for or the CA file, so each
// refusal has a single cause. A CA file that is missing counts as a Handshake failure, whereas
// having none, or that of another CA, gives Untrusted.
INSTANTIATE_TEST_SUITE_P(
    TlsClient, Handshakes,
    ::testing::Values(
        HandshakeCase{"its name, its CA from the file", "site", kName, "ca.pem", TlsFailure::None},
        HandshakeCase{"its other name", "site", "portal.quorvin-test.example", "ca.pem",
                      TlsFailure::None},
        HandshakeCase{"its address", "site", "127.0.0.1", "ca.pem", TlsFailure::None},
        HandshakeCase{"no CA file", "site", kName, "", TlsFailure::Untrusted},
        HandshakeCase{"a CA file of another CA", "site", kName, "other-ca.pem",
                      TlsFailure::Untrusted},
        HandshakeCase{"a name it does not carry", "site", "elsewhere.quorvin-test.example",
                      "ca.pem", TlsFailure::NameMismatch},
        HandshakeCase{"a certificate for another name", "other", kName, "ca.pem",
                      TlsFailure::NameMismatch},
        HandshakeCase{"an address it does not carry", "other", "127.0.0.1", "ca.pem",
                      TlsFailure::NameMismatch},
        HandshakeCase{"expired", "expired", kName, "ca.pem", TlsFailure::Expired},
        HandshakeCase{"a CA file that is not there", "site", kName, "missing.crt",
                      TlsFailure::Handshake},
        HandshakeCase{"TLS 1.1 and older alone", "old", kName, "ca.pem", TlsFailure::Handshake}),
    testing::CaseName());

TEST(TlsClient, ExchangesARequestAndItsAnswerUntilTheServerEndsTheSession) {
    const auto socket = Connected(SitePort("site"));
    TlsClient tls(*socket);
    const Deadline deadline = Clock::now() + 30s;
    // Nothing may be sent unless the handshake succeeded, so a failure ends the test here.
    ASSERT_EQ(tls.Handshake(kName, Certificate("ca.pem"), deadline, {}).failure, TlsFailure::None);
    tls.SendAll(Get("/hello.txt"), deadline, {});
    const std::string answer = ReadToEnd(tls, 64 * 1024);
    // rfind from position 0 can match only at the start, so this checks how the answer begins.
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    EXPECT_EQ(BodyOf(answer), "hello over TLS\n");
}

// 200,000 bytes come in many records, handed out a few hundred bytes at a time.
TEST(TlsClient, ReceivesAnAnswerOfManyRecordsInSmallPieces) {
    const auto socket = Connected(SitePort("site"));
    TlsClient tls(*socket);
    const Deadline deadline = Clock::now() + 30s;
    ASSERT_EQ(tls.Handshake("127.0.0.1", Certificate("ca.pem"), deadline, {}).failure,
              TlsFailure::None);
    tls.SendAll(Get("/large.txt"), deadline, {});
    std::string expected;
    // 12,500 times 16 characters make the 200,000 bytes.
    for (int i = 0; i < 12500; ++i) {
        expected += "0123456789abcdef";
    }
    // 777 divides neither the 16-character pattern's total nor a full record of 16,384 bytes, so
    // what is left of a record has to be kept for the next Receive, and a lost or doubled piece
    // shows in the comparison.
    EXPECT_EQ(BodyOf(ReadToEnd(tls, 777)), expected);
}

// Servers that never finish the handshake: it ends as a Handshake failure saying why.
struct SilentCase {
    const char* name;
    Reply reply;
    std::chrono::milliseconds bound;  // the handshake's deadline
    const char* detail;
};

void PrintTo(const SilentCase& c, std::ostream* out) {
    *out << c.name;
}

class UnfinishedHandshakes : public ::testing::TestWithParam<SilentCase> {};

TEST_P(UnfinishedHandshakes, EndAsHandshakeFailures) {
    const LoopbackServer server({GetParam().reply});
    const auto socket = Connected(server.Port());
    TlsClient tls(*socket);
    // The CA file can stay empty, because these servers never get as far as showing a certificate.
    const TlsOutcome outcome =
        tls.Handshake(kName, {}, Clock::now() + GetParam().bound, std::stop_token());
    EXPECT_EQ(outcome.failure, TlsFailure::Handshake);
    EXPECT_EQ(outcome.detail, GetParam().detail);
}

// The two bounds keep the causes apart: 30 s is far more than a closed connection needs to be
// noticed, while 300 ms is meant to run out.
INSTANTIATE_TEST_SUITE_P(
    TlsClient, UnfinishedHandshakes,
    ::testing::Values(SilentCase{"closed at once", Reply{.bytes = "", .readRequest = false}, 30s,
                                 "the server closed the connection during the handshake"},
                      SilentCase{"silent until the deadline", Reply{.bytes = "", .holdOpen = true},
                                 300ms, "the server did not finish the handshake in time"}),
    testing::CaseName());

// A stop while the server holds the handshake ends it long before its deadline.
TEST(TlsClient, AStopEndsAHandshakeTheServerHolds) {
    const LoopbackServer server({Reply{.bytes = "", .holdOpen = true}});
    const auto socket = Connected(server.Port());
    TlsClient tls(*socket);
    std::stop_source stop;
    // Handshake blocks, so it runs on a thread of its own. The future is declared after everything
    // the lambda refers to, and its destructor waits for the thread, so those objects outlive the
    // call even when a check ends the test early.
    auto outcome = std::async(std::launch::async, [&] {
        return tls.Handshake(kName, {}, Clock::now() + 60s, stop.get_token());
    });
    // Waits up to 5 s for the server to count the connection, so that the stop comes while the
    // server is holding it.
    for (int i = 0; i < 500 && server.Connections() == 0; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    stop.request_stop();
    // 30 s is half the handshake's own deadline, so a stop that was ignored fails here and cannot
    // pass as a timeout.
    ASSERT_EQ(outcome.wait_for(30s), std::future_status::ready);
    const TlsOutcome ended = outcome.get();
    EXPECT_EQ(ended.failure, TlsFailure::Handshake);
    // The detail is what tells a stop from a timeout, since both are Handshake failures.
    EXPECT_EQ(ended.detail, "the handshake was stopped");
}

}  // namespace
}  // namespace quorvin::platform
