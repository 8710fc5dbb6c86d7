#include "tests/support/loopback_socket.h"

#include <winsock2.h>

#include <stdexcept>

namespace quorvin::testing::loopback {
namespace {

// The socket layer stays started for the life of the test program.
void StartSocketLayer() {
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

}  // namespace

const int kConnectionRefused = WSAECONNREFUSED;

Socket Bind(int& port, bool listen, int backlog) {
    StartSocketLayer();
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Nobody else may bind the same port while this socket holds it.
    const BOOL exclusive = TRUE;
    ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
                 sizeof exclusive);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    address.sin_port = ::htons(static_cast<u_short>(port));
    int length = sizeof address;
    if (s == INVALID_SOCKET || ::bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        (listen && ::listen(s, backlog) != 0) ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (s != INVALID_SOCKET) {
            ::closesocket(s);
        }
        throw std::runtime_error("cannot bind a port on 127.0.0.1");
    }
    port = ::ntohs(address.sin_port);
    return static_cast<Socket>(s);
}

Socket Connect(int port) {
    StartSocketLayer();
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    address.sin_port = ::htons(static_cast<u_short>(port));
    if (s == INVALID_SOCKET ||
        ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (s != INVALID_SOCKET) {
            ::closesocket(s);
        }
        throw std::runtime_error("cannot connect to 127.0.0.1");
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
    timeval timeout{static_cast<long>(wait.count() / 1000),
                    static_cast<long>(wait.count() % 1000 * 1000)};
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
