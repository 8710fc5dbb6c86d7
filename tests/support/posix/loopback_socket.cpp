#include "tests/support/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace quorvin::testing::loopback {

const int kConnectionRefused = ECONNREFUSED;

Socket Bind(int& port, bool listen, int backlog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        (listen && ::listen(fd, backlog) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("cannot bind a port on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

Socket Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("cannot connect to 127.0.0.1");
    }
    return fd;
}

Socket Accept(Socket listener) {
    const int fd =
        ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    return fd < 0 ? kNoSocket : fd;
}

bool Readable(Socket s, std::chrono::milliseconds wait) {
    pollfd p{static_cast<int>(s), POLLIN, 0};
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
    return ::send(static_cast<int>(s), bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

bool WouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

void Close(Socket s) {
    if (s != kNoSocket) {
        ::close(static_cast<int>(s));
    }
}

}  // namespace quorvin::testing::loopback
