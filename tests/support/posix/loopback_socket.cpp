/*
 * Implements the loopback calls on POSIX sockets with Linux's accept4. Bind and Connect build an
 * Address, throw on failure and close what they opened. Sockets from Accept do not block, so their
 * users pair Receive and Send with WouldBlock and the waits of Readable and Writable; those from
 * Bind and Connect do block. Each socket is closed on exec, so a child program does not inherit
 * it.
 */
#include "tests/support/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace quorvin::testing::loopback {

namespace {

// The loopback address of `family` with `port`, as the socket calls take it.
struct Address {
    // Large enough and suitably aligned for the address of either family.
    sockaddr_storage storage{};
    // The size of the family's own structure, not of the storage; getsockname also writes to it.
    socklen_t length = 0;

    Address(Family family, int port) {
        if (family == Family::V6) {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
            v6->sin6_family = AF_INET6;
            v6->sin6_addr = in6addr_loopback;
            v6->sin6_port = htons(static_cast<uint16_t>(port));
            length = sizeof *v6;
        } else {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
            v4->sin_family = AF_INET;
            v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            v4->sin_port = htons(static_cast<uint16_t>(port));
            length = sizeof *v4;
        }
    }
    sockaddr* get() { return reinterpret_cast<sockaddr*>(&storage); }
    int Port() const {
        return ntohs(storage.ss_family == AF_INET6
                         ? reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port
                         : reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    }
};

const char* NameOf(Family family) {
    return family == Family::V6 ? "::1" : "127.0.0.1";
}

}  // namespace

const int kConnectionRefused = ECONNREFUSED;

Socket Bind(int& port, bool listen, int backlog, Family family) {
    const int fd =
        ::socket(family == Family::V6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Lets a fixed port be bound again while old connections to it are still in TIME_WAIT.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    Address address(family, port);
    if (fd < 0 || ::bind(fd, address.get(), address.length) != 0 ||
        (listen && ::listen(fd, backlog) != 0) ||
        ::getsockname(fd, address.get(), &address.length) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error(std::string("cannot bind a port on ") + NameOf(family));
    }
    // getsockname has replaced the address by the bound one, so a request for port 0 yields the
    // port the system chose.
    port = address.Port();
    return fd;
}

Socket Connect(int port, Family family) {
    const int fd =
        ::socket(family == Family::V6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    Address address(family, port);
    if (fd < 0 || ::connect(fd, address.get(), address.length) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error(std::string("cannot connect to ") + NameOf(family));
    }
    return fd;
}

Socket Accept(Socket listener) {
    const int fd =
        ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    // Any failure becomes kNoSocket, for instance when the waiting connection has gone.
    return fd < 0 ? kNoSocket : fd;
}

bool Readable(Socket s, std::chrono::milliseconds wait) {
    pollfd p{static_cast<int>(s), POLLIN, 0};
    // poll also reports a hang-up or an error, which the next Receive then shows; an interrupted
    // poll counts as not ready.
    return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
}

bool Writable(Socket s, std::chrono::milliseconds wait) {
    pollfd p{static_cast<int>(s), POLLOUT, 0};
    return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
}

std::ptrdiff_t Receive(Socket s, char* buffer, std::size_t size) {
    return ::recv(static_cast<int>(s), buffer, size, 0);
}

std::ptrdiff_t Send(Socket s, std::string_view bytes) {
    // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE and by default end
    // the test program.
    return ::send(static_cast<int>(s), bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

bool WouldBlock() {
    // An interrupted call counts as one to repeat. errno is only meaningful straight after the
    // failed call, so nothing may come in between.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

void Close(Socket s) {
    if (s != kNoSocket) {
        ::close(static_cast<int>(s));
    }
}

}  // namespace quorvin::testing::loopback
