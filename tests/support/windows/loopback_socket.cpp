/*
 * Wraps Winsock TCP sockets on the loopback interface, so that tests can listen, connect and
 * exchange bytes. Bind and Connect start the socket layer themselves and throw when they fail,
 * while the calls on an existing socket report failure through their result. WouldBlock reads the
 * thread's last socket error, so it has to be asked straight after the call that failed. A
 * connection from Accept is non-blocking, one from Connect stays blocking. The caller owns each
 * socket it is given until it passes it to Close.
 */
#include "tests/support/loopback_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <stdexcept>
#include <string>

namespace quorvin::testing::loopback {
namespace {

// The socket layer stays started for the life of the test program.
void StartSocketLayer() {
    // The static runs the start once, even with several threads calling. Its result is kept, so
    // after a failed start each later call throws again without retrying.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) {
        throw std::runtime_error("WSAStartup failed");
    }
}

SOCKET Sock(Socket s) {
    return static_cast<SOCKET>(s);
}

// The loopback address of `family` with `port`, as the socket calls take it.
struct Address {
    sockaddr_storage storage{};
    int length = 0;

    Address(Family family, int port) {
        if (family == Family::V6) {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
            v6->sin6_family = AF_INET6;
            // The other fifteen bytes are already zero, because `storage` is value-initialized.
            v6->sin6_addr.s6_addr[15] = 1;  // ::1
            v6->sin6_port = ::htons(static_cast<u_short>(port));
            length = sizeof *v6;
        } else {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
            v4->sin_family = AF_INET;
            v4->sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
            v4->sin_port = ::htons(static_cast<u_short>(port));
            length = sizeof *v4;
        }
    }
    sockaddr* get() { return reinterpret_cast<sockaddr*>(&storage); }
    // Once getsockname has overwritten `storage`, this gives the port the system assigned.
    int Port() const {
        return ::ntohs(storage.ss_family == AF_INET6
                           ? reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port
                           : reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    }
};

const char* NameOf(Family family) {
    return family == Family::V6 ? "::1" : "127.0.0.1";
}

}  // namespace

const int kConnectionRefused = WSAECONNREFUSED;

// `port` goes in and out: 0 asks the system for a free port, and the port really bound is written
// back. The exclusive option is set before bind because it has no effect on a bound socket.
Socket Bind(int& port, bool listen, int backlog, Family family) {
    StartSocketLayer();
    const SOCKET s = ::socket(family == Family::V6 ? AF_INET6 : AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Nobody else may bind the same port while this socket holds it.
    const BOOL exclusive = TRUE;
    ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
                 sizeof exclusive);
    Address address(family, port);
    // The steps run left to right and stop at the first failure. Without `listen` the port is held
    // but takes no connections.
    if (s == INVALID_SOCKET || ::bind(s, address.get(), address.length) != 0 ||
        (listen && ::listen(s, backlog) != 0) ||
        ::getsockname(s, address.get(), &address.length) != 0) {
        if (s != INVALID_SOCKET) {
            ::closesocket(s);
        }
        throw std::runtime_error(std::string("cannot bind a port on ") + NameOf(family));
    }
    port = address.Port();
    return static_cast<Socket>(s);
}

Socket Connect(int port, Family family) {
    StartSocketLayer();
    const SOCKET s = ::socket(family == Family::V6 ? AF_INET6 : AF_INET, SOCK_STREAM, IPPROTO_TCP);
    Address address(family, port);
    if (s == INVALID_SOCKET || ::connect(s, address.get(), address.length) != 0) {
        if (s != INVALID_SOCKET) {
            ::closesocket(s);
        }
        throw std::runtime_error(std::string("cannot connect to ") + NameOf(family));
    }
    return static_cast<Socket>(s);
}

Socket Accept(Socket listener) {
    const SOCKET s = ::accept(Sock(listener), nullptr, nullptr);
    if (s == INVALID_SOCKET) {
        return kNoSocket;
    }
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    return static_cast<Socket>(s);
}

bool Readable(Socket s, std::chrono::milliseconds wait) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(Sock(s), &ready);
    // Whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 us.
    timeval timeout{static_cast<long>(wait.count() / 1000),
                    static_cast<long>(wait.count() % 1000 * 1000)};
    // A timeout (0) and an error (-1) both give false. A closed peer counts as readable, and
    // Receive then returns 0.
    return ::select(0, &ready, nullptr, nullptr, &timeout) > 0;
}

bool Writable(Socket s, std::chrono::milliseconds wait) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(Sock(s), &ready);
    timeval timeout{static_cast<long>(wait.count() / 1000),
                    static_cast<long>(wait.count() % 1000 * 1000)};
    return ::select(0, nullptr, &ready, nullptr, &timeout) > 0;
}

std::ptrdiff_t Receive(Socket s, char* buffer, std::size_t size) {
    return ::recv(Sock(s), buffer, static_cast<int>(size), 0);
}

std::ptrdiff_t Send(Socket s, std::string_view bytes) {
    return ::send(Sock(s), bytes.data(), static_cast<int>(bytes.size()), 0);
}

bool WouldBlock() {
    return ::WSAGetLastError() == WSAEWOULDBLOCK;
}

void Close(Socket s) {
    if (s != kNoSocket) {
        ::closesocket(Sock(s));
    }
}

}  // namespace quorvin::testing::loopback
