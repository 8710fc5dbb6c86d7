// TCP on Windows Sockets 2.2.
#include "base/platform/socket.h"

#include <algorithm>

#include "base/platform/socket_address.h"

namespace quorvin::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait while a stop may be asked for: a stop is seen this soon.
constexpr std::chrono::milliseconds kStopLatency{20};

SOCKET Sock(std::intptr_t handle) {
    return static_cast<SOCKET>(handle);
}

enum class Wait { Ready, Failed, Expired };

// Whether the transfer is to end now: a stop was asked for or the deadline has passed. Checked
// before every send and every receive, so that a peer that keeps bytes waiting never holds it.
bool Ended(Deadline deadline, const std::stop_token& stop) {
    return stop.stop_requested() || Clock::now() >= deadline;
}

// Waits until `s` can be read from, or written to when `write` is set. A connection that
// could not be made shows as an exception on the socket: Failed.
Wait WaitFor(SOCKET s, bool write, Deadline deadline, const std::stop_token& stop) {
    for (;;) {
        if (stop.stop_requested()) {
            return Wait::Expired;
        }
        auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (wait.count() <= 0) {
            return Wait::Expired;
        }
        if (stop.stop_possible()) {
            wait = std::min(wait, kStopLatency);
        }
        wait = std::min(wait, std::chrono::milliseconds(1000));
        fd_set ready;
        fd_set failed;
        FD_ZERO(&ready);
        FD_ZERO(&failed);
        FD_SET(s, &ready);
        FD_SET(s, &failed);
        timeval timeout{0, static_cast<long>(wait.count() * 1000)};
        const int rc =
            ::select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &timeout);
        if (rc == SOCKET_ERROR) {
            return Wait::Failed;
        }
        if (FD_ISSET(s, &failed)) {
            return Wait::Failed;
        }
        if (FD_ISSET(s, &ready)) {
            return Wait::Ready;
        }
    }
}

}  // namespace

const int kTimedOut = WSAETIMEDOUT;

SocketLayer::SocketLayer() {
    WSADATA data;
    m_error = ::WSAStartup(MAKEWORD(2, 2), &data);
}

SocketLayer::~SocketLayer() {
    if (Started()) {
        ::WSACleanup();
    }
}

TcpSocket::TcpSocket(Endpoint::Family family)
    : m_handle(static_cast<std::intptr_t>(INVALID_SOCKET)), m_error(m_layer.Error()) {
    if (m_error != 0) {
        return;
    }
    const SOCKET s = ::socket(SystemFamily(family), SOCK_STREAM, IPPROTO_TCP);
    u_long nonBlocking = 1;
    if (s == INVALID_SOCKET || ::ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        m_error = ::WSAGetLastError();
        if (s != INVALID_SOCKET) {
            ::closesocket(s);
        }
        return;
    }
    m_handle = static_cast<std::intptr_t>(s);
}

TcpSocket::~TcpSocket() {
    if (Valid()) {
        ::closesocket(Sock(m_handle));
    }
}

bool TcpSocket::Valid() const {
    return Sock(m_handle) != INVALID_SOCKET;
}

int TcpSocket::Connect(const Endpoint& peer, Deadline deadline, const std::stop_token& stop) {
    if (!Valid()) {
        return m_error;
    }
    const SocketAddress address = SocketAddressOf(peer);
    const SOCKET s = Sock(m_handle);
    if (::connect(s, address.get(), address.length) == 0) {
        return 0;
    }
    if (const int error = ::WSAGetLastError(); error != WSAEWOULDBLOCK) {
        return error;
    }
    const Wait outcome = WaitFor(s, true, deadline, stop);
    if (outcome == Wait::Expired) {
        return kTimedOut;
    }
    int error = 0;
    int length = sizeof error;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
        return ::WSAGetLastError();
    }
    // A failure that left no error number behind still is one.
    return outcome == Wait::Failed && error == 0 ? WSAECONNREFUSED : error;
}

void TcpSocket::SendAll(std::string_view bytes, Deadline deadline, const std::stop_token& stop) {
    const SOCKET s = Sock(m_handle);
    while (!bytes.empty() && !Ended(deadline, stop)) {
        const int piece = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 30));
        const int sent = ::send(s, bytes.data(), piece, 0);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent == SOCKET_ERROR && ::WSAGetLastError() == WSAEWOULDBLOCK) {
            if (WaitFor(s, true, deadline, stop) != Wait::Ready) {
                return;
            }
        } else {
            return;
        }
    }
}

std::ptrdiff_t TcpSocket::Receive(std::span<char> buffer, Deadline deadline,
                                  const std::stop_token& stop) {
    const SOCKET s = Sock(m_handle);
    const int size = static_cast<int>(std::min<std::size_t>(buffer.size(), 1 << 30));
    while (!Ended(deadline, stop)) {
        const int got = ::recv(s, buffer.data(), size, 0);
        if (got >= 0) {
            return got;
        }
        if (::WSAGetLastError() != WSAEWOULDBLOCK ||
            WaitFor(s, false, deadline, stop) != Wait::Ready) {
            return -1;
        }
    }
    return -1;
}

}  // namespace quorvin::platform
