// TCP over IPv4, the one kind of connection the program makes, on the system's sockets. Every
// wait ends at a deadline, or earlier when its stop token asks for a stop; the socket is
// non-blocking, so no call holds its thread longer than that (a name lookup aside).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

namespace quorvin::platform {

using Deadline = std::chrono::steady_clock::time_point;

// The system's error number for a connection that did not come about in time.
extern const int kTimedOut;

// An IPv4 address and a port.
struct Endpoint {
    std::uint32_t address = 0;  // in network byte order
    std::uint16_t port = 0;
};

class TcpSocket {
public:
    // Starts the socket layer and creates the socket; Valid() tells whether that worked.
    TcpSocket();
    // Closes the socket, if one was made, and releases the socket layer.
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    bool Valid() const;

    // The first IPv4 address of `host`, with `port`; nothing when the lookup gives none.
    std::optional<Endpoint> LookUp(const std::string& host, int port) const;

    // 0 once connected; otherwise the system's error number: why the peer could not be
    // reached, or kTimedOut when the deadline passed or a stop was asked for first.
    int Connect(const Endpoint& peer, Deadline deadline, const std::stop_token& stop);

    // Sends every byte unless the peer goes away, the deadline passes or a stop is asked for.
    // Failures are not reported: what the peer made of the request shows in its answer.
    void SendAll(std::string_view bytes, Deadline deadline, const std::stop_token& stop);

    // Waits for bytes and receives at most `buffer.size()` of them: their count, 0 when the
    // peer has closed the connection, -1 on an error, at the deadline or on a stop. The stop
    // and the deadline are looked at before each receive, whether or not bytes are waiting.
    std::ptrdiff_t Receive(std::span<char> buffer, Deadline deadline, const std::stop_token& stop);

private:
    std::intptr_t m_handle;
    // Whether this socket started the socket layer (Winsock); POSIX sockets need no start.
    [[maybe_unused]] bool m_layerStarted = false;
};

}  // namespace quorvin::platform
