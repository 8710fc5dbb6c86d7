// TCP on Windows Sockets 2.2.
#include "base/platform/socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>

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

TcpSocket::TcpSocket() : m_handle(static_cast<std::intptr_t>(INVALID_SOCKET)) {
    WSADATA data;
    m_layerStarted = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    m_handle = static_cast<std::intptr_t>(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    u_long nonBlocking = 1;
    if (Valid() && ::ioctlsocket(Sock(m_handle), FIONBIO, &nonBlocking) != 0) {
        ::closesocket(Sock(m_handle));
        m_handle = static_cast<std::intptr_t>(INVALID_SOCKET);
    }
}

TcpSocket::~TcpSocket() {
    if (Valid()) {
        ::closesocket(Sock(m_handle));
    }
    if (m_layerStarted) {
        ::WSACleanup();
    }
}

bool TcpSocket::Valid() const {
    return Sock(m_handle) != INVALID_SOCKET;
}

std::optional<Endpoint> TcpSocket::LookUp(const std::string& host, int port) const {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const Endpoint endpoint{address->sin_addr.s_addr, static_cast<std::uint16_t>(port)};
    ::freeaddrinfo(found);
    return endpoint;
}

int TcpSocket::Connect(const Endpoint& peer, Deadline deadline, const std::stop_token& stop) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = peer.address;
    address.sin_port = ::htons(peer.port);
    const SOCKET s = Sock(m_handle);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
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
