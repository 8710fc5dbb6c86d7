#include "loopback_server.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "loopback_socket.h"

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Every wait of the server is bounded: a test never hangs on it.
constexpr auto kRequestBound = 5s;
constexpr auto kBodyIdle = 300ms;
constexpr auto kHoldBound = 20s;

using loopback::Readable;

// The Content-Length a request announces; 0 without one.
size_t AnnouncedLength(std::string_view head) {
    constexpr std::string_view kName = "\r\nContent-Length: ";
    const size_t at = head.find(kName);
    return at == std::string_view::npos
               ? 0
               : std::strtoul(head.data() + at + kName.size(), nullptr, 10);
}

// Reads a request: its head, then the announced body unless the client goes quiet first
// (a blank body is announced but never sent).
std::string ReadRequest(loopback::Socket fd) {
    std::string request;
    const auto deadline = Clock::now() + kRequestBound;
    char buffer[4096];
    while (Clock::now() < deadline) {
        const size_t headEnd = request.find("\r\n\r\n");
        const bool complete =
            headEnd != std::string::npos &&
            request.size() >= headEnd + 4 + AnnouncedLength(request.substr(0, headEnd + 2));
        if (complete) {
            break;
        }
        const auto wait = headEnd == std::string::npos ? 100ms : kBodyIdle;
        if (!Readable(fd, wait)) {
            if (headEnd != std::string::npos) {
                break;
            }
            continue;
        }
        const std::ptrdiff_t got = loopback::Receive(fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        request.append(buffer, static_cast<size_t>(got));
    }
    return request;
}

void SendBytes(loopback::Socket fd, std::string_view bytes, const Reply& reply) {
    const size_t piece = reply.pieceSize == 0 ? bytes.size() : reply.pieceSize;
    while (!bytes.empty()) {
        const size_t n = std::min(piece, bytes.size());
        if (loopback::Send(fd, bytes.substr(0, n)) < 0) {
            return;
        }
        bytes.remove_prefix(n);
        if (reply.pieceDelay.count() > 0 && !bytes.empty()) {
            std::this_thread::sleep_for(reply.pieceDelay);
        }
    }
}

}  // namespace

LoopbackServer::LoopbackServer(std::vector<Reply> replies) : m_replies(std::move(replies)) {
    m_listener = loopback::Bind(m_port, true);
    m_thread = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    m_stop = true;
    m_thread.join();
    loopback::Close(m_listener);
}

std::vector<std::string> LoopbackServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void LoopbackServer::Serve() {
    while (!m_stop) {
        if (!Readable(m_listener, 20ms)) {
            continue;
        }
        const loopback::Socket fd = loopback::Accept(m_listener);
        if (fd == loopback::kNoSocket) {
            continue;
        }
        const size_t index = std::min<size_t>(m_connections++, m_replies.size() - 1);
        Handle(fd, m_replies[index]);
        loopback::Close(fd);
    }
}

void LoopbackServer::Handle(loopback::Socket fd, const Reply& reply) {
    if (!reply.readRequest) {
        return;
    }
    std::string request = ReadRequest(fd);
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(request));
    }
    SendBytes(fd, reply.bytes, reply);
    if (reply.holdOpen) {
        // Until the client gives up: it closes, and the socket reads as ended.
        const auto deadline = Clock::now() + kHoldBound;
        char sink[256];
        while (!m_stop && Clock::now() < deadline) {
            if (Readable(fd, 20ms) && loopback::Receive(fd, sink, sizeof sink) <= 0) {
                break;
            }
        }
    }
}

ClosedLoopbackPort::ClosedLoopbackPort() : m_socket(loopback::Bind(m_port, false)) {}

ClosedLoopbackPort::~ClosedLoopbackPort() {
    loopback::Close(m_socket);
}

}  // namespace quorvin::testing
