// TCP on POSIX sockets.
#include "base/platform/socket.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/platform/socket_address.h"

namespace quorvin::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait while a stop may be asked for: a stop is seen this soon.
constexpr std::chrono::milliseconds kStopLatency{20};

int Fd(std::intptr_t handle) {
    return static_cast<int>(handle);
}

// Whether the transfer is to end now: a stop was asked for or the deadline has passed. Checked
// before every send and every receive, so that a peer that keeps bytes waiting never holds it.
bool Ended(Deadline deadline, const std::stop_token& stop) {
    return stop.stop_requested() || Clock::now() >= deadline;
}

// Waits until `fd` is ready for `events`; false at the deadline, on a stop or on an error.
bool WaitFor(int fd, short events, Deadline deadline, const std::stop_token& stop) {
    for (;;) {
        if (stop.stop_requested()) {
            return false;
        }
        auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (wait.count() <= 0) {
            return false;
        }
        if (stop.stop_possible()) {
            wait = std::min(wait, kStopLatency);
        }
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, static_cast<int>(std::min<long long>(wait.count(), 1 << 30)));
        if (rc > 0) {
            return true;
        }
        if (rc < 0 && errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

const int kTimedOut = ETIMEDOUT;

// POSIX sockets need no start.
SocketLayer::SocketLayer() = default;

SocketLayer::~SocketLayer() = default;

TcpSocket::TcpSocket(Endpoint::Family family)
    : m_handle(
          ::socket(SystemFamily(family), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP)) {
    m_error = Valid() ? 0 : errno;
}

TcpSocket::~TcpSocket() {
    if (Valid()) {
        ::close(Fd(m_handle));
    }
}

bool TcpSocket::Valid() const {
    return m_handle >= 0;
}

int TcpSocket::Connect(const Endpoint& peer, Deadline deadline, const std::stop_token& stop) {
    if (!Valid()) {
        return m_error;
    }
    const SocketAddress address = SocketAddressOf(peer);
    if (::connect(Fd(m_handle), address.get(), address.length) == 0) {
        return 0;
    }
    if (errno != EINPROGRESS && errno != EINTR) {
        return errno;
    }
    if (!WaitFor(Fd(m_handle), POLLOUT, deadline, stop)) {
        return kTimedOut;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(Fd(m_handle), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return errno;
    }
    return error;
}

void TcpSocket::SendAll(std::string_view bytes, Deadline deadline, const std::stop_token& stop) {
    while (!bytes.empty() && !Ended(deadline, stop)) {
        const ssize_t sent = ::send(Fd(m_handle), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(Fd(m_handle), POLLOUT, deadline, stop)) {
                return;
            }
        } else {
            return;
        }
    }
}

std::ptrdiff_t TcpSocket::Receive(std::span<char> buffer, Deadline deadline,
                                  const std::stop_token& stop) {
    while (!Ended(deadline, stop)) {
        const ssize_t got = ::recv(Fd(m_handle), buffer.data(), buffer.size(), 0);
        if (got >= 0) {
            return got;
        }
        if (errno == EINTR) {
            continue;
        }
        if ((errno != EAGAIN && errno != EWOULDBLOCK) ||
            !WaitFor(Fd(m_handle), POLLIN, deadline, stop)) {
            return -1;
        }
    }
    return -1;
}

}  // namespace quorvin::platform
