// TCP on the system's sockets, the primitives only: start the socket layer, look a name up, make
// a socket for an address's family, connect it within a deadline, send, receive, close. Every
// wait ends at a deadline, or earlier when its stop token asks for a stop; sockets are
// non-blocking, so no call holds its thread longer than that (a name lookup aside). Trying the
// addresses of a name in turn is written once over these, in base/connection.h.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace quorvin::platform {

using Deadline = std::chrono::steady_clock::time_point;

// The system's error number for a connection that did not come about in time.
extern const int kTimedOut;

// An IPv4 or an IPv6 address, and a port.
struct Endpoint {
    enum class Family { V4, V6 };
    Family family = Family::V4;
    std::array<std::uint8_t, 16> address{};  // in network byte order; IPv4 fills the first 4
    std::uint16_t port = 0;
    std::uint32_t scope = 0;  // the interface of an IPv6 link-local address

    bool operator==(const Endpoint&) const = default;
};

// The system's socket layer, started for as long as this lives: Windows Sockets 2.2, released
// again by the last one to go; POSIX sockets need no start. Lookups and sockets need it started:
// each holds one of its own, and a caller that holds one across several keeps the layer from
// being released and started again between them.
class SocketLayer {
public:
    SocketLayer();
    ~SocketLayer();
    SocketLayer(const SocketLayer&) = delete;
    SocketLayer& operator=(const SocketLayer&) = delete;

    bool Started() const { return m_error == 0; }
    // The system's number for why the layer did not start; 0 once started.
    int Error() const { return m_error; }

private:
    int m_error = 0;
};

// The addresses of `host` (a name, or an IPv4 or IPv6 address as text), IPv4 and IPv6 alike, each
// with `port`, in the order the system prefers them; none when the lookup finds none.
std::vector<Endpoint> LookUpAddresses(const std::string& host, int port);

class TcpSocket {
public:
    // Starts the socket layer and makes a non-blocking socket for addresses of `family`; Valid()
    // tells whether that worked, and Error() why not.
    explicit TcpSocket(Endpoint::Family family);
    // Closes the socket, if one was made.
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    bool Valid() const;
    // The system's number for why no socket could be made; 0 for a valid socket.
    int Error() const { return m_error; }

    // 0 once connected; otherwise the system's error number: why the peer could not be
    // reached (Error() for a socket that could not be made), or kTimedOut when the deadline
    // passed or a stop was asked for first.
    int Connect(const Endpoint& peer, Deadline deadline, const std::stop_token& stop);

    // Sends every byte unless the peer goes away, the deadline passes or a stop is asked for.
    // Failures are not reported: what the peer made of the request shows in its answer.
    void SendAll(std::string_view bytes, Deadline deadline, const std::stop_token& stop);

    // Waits for bytes and receives at most `buffer.size()` of them: their count, 0 when the
    // peer has closed the connection, -1 on an error, at the deadline or on a stop. The stop
    // and the deadline are looked at before each receive, whether or not bytes are waiting.
    std::ptrdiff_t Receive(std::span<char> buffer, Deadline deadline, const std::stop_token& stop);

private:
    SocketLayer m_layer;
    std::intptr_t m_handle;
    int m_error = 0;
};

}  // namespace quorvin::platform
