// TlsLoopbackServer under Wine, whose Schannel serves no TLS: the server is a TlsLoopbackServer
// (OpenSSL) of quorvin-tls-server-host, a Linux program that ctest starts before the tests
// (tests/e2e/tls_server_host.cpp), asked for over a loopback connection that this object holds
// for as long as it lives; the server goes when the connection closes.
#include "tests/support/tls_loopback_server.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/framed_messages.h"

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kAnswerBound = 10s;

// The helper's port, which its fixture wrote into this file.
int HostPort() {
    int port = 0;
    std::ifstream(QUORVIN_TLS_SERVER_HOST_PORT_FILE) >> port;
    if (port <= 0) {
        throw std::runtime_error("no quorvin-tls-server-host port in " +
                                 std::string(QUORVIN_TLS_SERVER_HOST_PORT_FILE));
    }
    return port;
}

std::string Answer(loopback::Socket control, const char* question) {
    const auto answer = framed::Receive(control, kAnswerBound);
    if (!answer) {
        throw std::runtime_error(std::string("quorvin-tls-server-host did not answer ") + question);
    }
    return *answer;
}

}  // namespace

struct TlsLoopbackServer::Context {
    loopback::Socket control = loopback::kNoSocket;
};

TlsLoopbackServer::TlsLoopbackServer(const std::filesystem::path& certificate,
                                     const std::filesystem::path& key,
                                     std::vector<std::string> replies)
    : m_replies(std::move(replies)), m_context(std::make_shared<Context>()) {
    const loopback::Socket control = loopback::Connect(HostPort());
    m_context->control = control;
    framed::Send(control, "serve");
    framed::Send(control, certificate.generic_string());
    framed::Send(control, key.generic_string());
    framed::Send(control, std::to_string(m_replies.size()));
    for (const std::string& reply : m_replies) {
        framed::Send(control, reply);
    }
    const std::string port = Answer(control, "serve");
    if (port.starts_with("error")) {
        loopback::Close(control);
        throw std::runtime_error("quorvin-tls-server-host: " + port);
    }
    m_port = std::stoi(port);
}

TlsLoopbackServer::~TlsLoopbackServer() {
    loopback::Close(m_context->control);
}

std::vector<std::string> TlsLoopbackServer::Requests() const {
    const std::lock_guard lock(m_mutex);
    framed::Send(m_context->control, "requests");
    std::vector<std::string> requests(std::stoul(Answer(m_context->control, "requests")));
    for (std::string& request : requests) {
        request = Answer(m_context->control, "requests");
    }
    return requests;
}

int TlsLoopbackServer::Connections() const {
    const std::lock_guard lock(m_mutex);
    framed::Send(m_context->control, "counts");
    return std::stoi(Answer(m_context->control, "counts"));
}

int TlsLoopbackServer::Sessions() const {
    const std::lock_guard lock(m_mutex);
    framed::Send(m_context->control, "counts");
    std::istringstream counts(Answer(m_context->control, "counts"));
    int connections = 0;
    int sessions = 0;
    counts >> connections >> sessions;
    return sessions;
}

}  // namespace quorvin::testing
