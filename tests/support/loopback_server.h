// A TCP server on 127.0.0.1 (or ::1) for tests. Each accepted connection gets the next scripted
// reply (the last one repeats), on a thread of its own. It records every request, and stops and
// joins its threads when it is destroyed, so no test leaves it running.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_socket.h"

namespace quorvin::testing {

struct Reply {
    std::string bytes;                   // sent once the request has been read
    bool readRequest = true;             // false: close at once, without reading or sending
    std::chrono::milliseconds delay{0};  // a pause between reading the request and answering
    bool endless = false;   // send `bytes` over and over until the client closes (bounded)
    bool holdOpen = false;  // after sending, keep the connection until the client closes
    size_t pieceSize = 0;   // when not 0, send in pieces of this size...
    std::chrono::milliseconds pieceDelay{0};  // ...with this pause between them
};

class LoopbackServer {
public:
    using Clock = std::chrono::steady_clock;

    // Listens on `port`, or on a free port when it is 0, on the loopback address of `family`.
    explicit LoopbackServer(std::vector<Reply> replies, int port = 0,
                            loopback::Family family = loopback::Family::V4);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return m_port; }
    // The requests read so far, in the order their connections were accepted.
    std::vector<std::string> Requests() const;
    int Connections() const { return m_connections; }
    // When the server found connection `index` (0 for the first) closed by its client while it
    // was still sending or holding it open; nothing until then. Waits at most `bound` for it.
    std::optional<Clock::time_point> ClosedByClient(size_t index,
                                                    std::chrono::milliseconds bound) const;

private:
    void Serve();
    void Handle(loopback::Socket fd, size_t index);
    void HoldOpen(loopback::Socket fd, size_t index);
    void NoteClosedByClient(size_t index);

    std::vector<Reply> m_replies;
    loopback::Socket m_listener = loopback::kNoSocket;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    std::map<size_t, std::string> m_requests;              // by connection
    std::map<size_t, Clock::time_point> m_closedByClient;  // by connection
    std::vector<std::thread> m_handlers;                   // used by Serve only
    std::thread m_thread;
};

// A server on ::1, or nothing when the machine has no IPv6 loopback.
std::unique_ptr<LoopbackServer> Ipv6LoopbackServer(std::vector<Reply> replies);

// A port on 127.0.0.1 that is bound but not listening, for as long as this object lives: every
// connection to it is refused at once.
class ClosedLoopbackPort {
public:
    ClosedLoopbackPort();
    ~ClosedLoopbackPort();
    ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
    ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;
    int Port() const { return m_port; }

private:
    int m_port = 0;
    loopback::Socket m_socket;
};

// A port on 127.0.0.1 (or ::1) that listens with its queue of connections full and never
// accepts: the system drops every further attempt to connect, which then waits until its own
// bound. On `port`, or on a free port when it is 0.
class FullLoopbackPort {
public:
    explicit FullLoopbackPort(loopback::Family family = loopback::Family::V4, int port = 0);
    ~FullLoopbackPort();
    FullLoopbackPort(const FullLoopbackPort&) = delete;
    FullLoopbackPort& operator=(const FullLoopbackPort&) = delete;
    int Port() const { return m_port; }

private:
    int m_port = 0;
    loopback::Socket m_listener;
    loopback::Socket m_filler = loopback::kNoSocket;
};

}  // namespace quorvin::testing
