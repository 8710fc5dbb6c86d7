#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Every wait of the server is bounded: a test never hangs on it.
constexpr auto kRequestBound = 5s;
constexpr auto kBodyIdle = 300ms;
constexpr auto kHoldBound = 20s;

int BindLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

bool Readable(int fd, std::chrono::milliseconds wait) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
}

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
std::string ReadRequest(int fd) {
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
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        request.append(buffer, static_cast<size_t>(got));
    }
    return request;
}

void SendBytes(int fd, std::string_view bytes, const Reply& reply) {
    const size_t piece = reply.pieceSize == 0 ? bytes.size() : reply.pieceSize;
    while (!bytes.empty()) {
        const size_t n = std::min(piece, bytes.size());
        if (::send(fd, bytes.data(), n, MSG_NOSIGNAL) < 0) {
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
    m_listener = BindLoopback(m_port);
    m_thread = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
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
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        const size_t index = std::min<size_t>(m_connections++, m_replies.size() - 1);
        Handle(fd, m_replies[index]);
        ::close(fd);
    }
}

void LoopbackServer::Handle(int fd, const Reply& reply) {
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
            if (Readable(fd, 20ms) && ::recv(fd, sink, sizeof sink, 0) <= 0) {
                break;
            }
        }
    }
}

ClosedLoopbackPort::ClosedLoopbackPort() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        throw std::runtime_error("cannot bind a loopback port");
    }
    m_port = ntohs(address.sin_port);
}

ClosedLoopbackPort::~ClosedLoopbackPort() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

}  // namespace quorvin::testing
