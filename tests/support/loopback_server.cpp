#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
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
constexpr size_t kEndlessBound = 256u << 20;

int BindLoopback(int& port, int backlog = 16) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0) {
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

// Sends all of `bytes`; false when the client has gone away or the server is stopping. Each
// send is bounded (SO_SNDTIMEO), so a client that stops reading never holds the server.
bool SendAll(int fd, std::string_view bytes, const std::atomic<bool>& stop) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) &&
                   !stop) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

// The reply's bytes, in pieces with pauses when it asks for them, over and over when endless.
void SendReply(int fd, const Reply& reply, const std::atomic<bool>& stop) {
    const size_t piece = reply.pieceSize == 0 ? reply.bytes.size() : reply.pieceSize;
    size_t sent = 0;
    do {
        for (std::string_view bytes = reply.bytes; !bytes.empty();) {
            const size_t n = std::min(piece, bytes.size());
            if (!SendAll(fd, bytes.substr(0, n), stop)) {
                return;
            }
            bytes.remove_prefix(n);
            sent += n;
            if (reply.pieceDelay.count() > 0 && !bytes.empty()) {
                std::this_thread::sleep_for(reply.pieceDelay);
            }
        }
    } while (reply.endless && !reply.bytes.empty() && sent < kEndlessBound && !stop);
}

}  // namespace

LoopbackServer::LoopbackServer(std::vector<Reply> replies) : m_replies(std::move(replies)) {
    m_listener = BindLoopback(m_port);
    m_thread = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    m_stop = true;
    m_thread.join();
    for (std::thread& handler : m_handlers) {
        handler.join();
    }
    ::close(m_listener);
}

std::vector<std::string> LoopbackServer::Requests() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> requests;
    for (const auto& [index, request] : m_requests) {
        requests.push_back(request);
    }
    return requests;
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
        // A send never blocks for long: a client that stops reading does not hold the server.
        const timeval sendBound{0, 100'000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendBound, sizeof sendBound);
        const size_t index = static_cast<size_t>(m_connections++);
        m_handlers.emplace_back([this, fd, index] {
            Handle(fd, index);
            ::close(fd);
        });
    }
}

void LoopbackServer::Handle(int fd, size_t index) {
    const Reply& reply = m_replies[std::min(index, m_replies.size() - 1)];
    if (!reply.readRequest) {
        return;
    }
    std::string request = ReadRequest(fd);
    {
        std::lock_guard lock(m_mutex);
        m_requests[index] = std::move(request);
    }
    for (const auto until = Clock::now() + reply.delay; !m_stop && Clock::now() < until;) {
        std::this_thread::sleep_for(std::min<Clock::duration>(until - Clock::now(), 20ms));
    }
    SendReply(fd, reply, m_stop);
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

FullLoopbackPort::FullLoopbackPort() {
    m_listener = BindLoopback(m_port, 0);
    // One connection fills the queue of a listener with a backlog of 0.
    m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(m_port));
    if (m_filler < 0 ||
        ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        Close();
        throw std::runtime_error("cannot fill a loopback listener");
    }
}

FullLoopbackPort::~FullLoopbackPort() {
    Close();
}

void FullLoopbackPort::Close() {
    if (m_filler >= 0) {
        ::close(m_filler);
        m_filler = -1;
    }
    if (m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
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
