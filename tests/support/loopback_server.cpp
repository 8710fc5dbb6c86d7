/*
 * Serves scripted replies from threads: the constructor binds the listener and starts Serve, which
 * numbers each accepted connection and gives it a handler thread. Handle then reads and records
 * the request, waits out the delay, sends the reply and may hold the connection open. Handlers
 * share the replies without changing them, and the maps of requests and client closings under
 * m_mutex. The destructor sets m_stop, which the accept, delay, send and hold loops watch, and
 * joins; reading a request ends by its own time limit instead.
 */
#include "tests/support/loopback_server.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;
using Clock = LoopbackServer::Clock;

// Every wait of the server is bounded: a test never hangs on it.
constexpr auto kRequestBound = 5s;
// How long the client may be silent, once its head has come, before the request counts as
// finished.
constexpr auto kBodyIdle = 300ms;
constexpr auto kHoldBound = 20s;
// 256 MiB, or 268435456 bytes. SendReply compares it after a whole pass over the reply, so the
// last pass may go beyond it.
constexpr size_t kEndlessBound = 256u << 20;

using loopback::Readable;

// The Content-Length a request announces; 0 without one.
size_t AnnouncedLength(std::string_view head) {
    constexpr std::string_view kName = "\r\nContent-Length: ";
    // The name is matched in exactly this spelling, and the line break before it keeps it from
    // matching inside another header's name.
    const size_t at = head.find(kName);
    return at == std::string_view::npos
               ? 0
               : std::strtoul(head.data() + at + kName.size(), nullptr, 10);
}

// Reads a request: its head, then the announced body unless the client goes quiet first
// (a blank body is announced but never sent).
std::string ReadRequest(loopback::Socket fd) {
    std::string request;
    const auto deadline = Clock::now() + kRequestBound;
    char buffer[4096];
    while (Clock::now() < deadline) {
        const size_t headEnd = request.find("\r\n\r\n");
        // With the head's end found at 80 and a Content-Length of 20, the request is complete at
        // 80 + 4 + 20 = 104 bytes. The substring keeps the last header's line break, which is
        // where reading the number stops.
        const bool complete =
            headEnd != std::string::npos &&
            request.size() >= headEnd + 4 + AnnouncedLength(request.substr(0, headEnd + 2));
        if (complete) {
            break;
        }
        const auto wait = headEnd == std::string::npos ? 100ms : kBodyIdle;
        if (!Readable(fd, wait)) {
            // Silence after the head ends the request with whatever body has come; silence before
            // it only means another 100 ms wait, until the 5 s deadline.
            if (headEnd != std::string::npos) {
                break;
            }
            continue;
        }
        const std::ptrdiff_t got = loopback::Receive(fd, buffer, sizeof buffer);
        if (got < 0 && loopback::WouldBlock()) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        request.append(buffer, static_cast<size_t>(got));
    }
    return request;
}

// Sends all of `bytes`; false when the client has gone away or the server is stopping. The
// socket does not block, so a client that stops reading never holds the server.
bool SendAll(loopback::Socket fd, std::string_view bytes, const std::atomic<bool>& stop) {
    while (!bytes.empty()) {
        const std::ptrdiff_t sent = loopback::Send(fd, bytes);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
        } else if (sent < 0 && loopback::WouldBlock() && !stop) {
            // The result does not matter, since the loop tries to send again either way; the short
            // wait lets it notice `stop` soon.
            loopback::Writable(fd, 100ms);
        } else {
            return false;
        }
    }
    return true;
}

// The reply's bytes, in pieces with pauses when it asks for them, over and over when endless;
// false when a send failed because the client had gone away.
bool SendReply(loopback::Socket fd, const Reply& reply, const std::atomic<bool>& stop) {
    // A reply of 10 bytes in pieces of 4 goes out as 4, 4 and 2, with a pause after the first two
    // only. An endless reply starts its next pass without a pause.
    const size_t piece = reply.pieceSize == 0 ? reply.bytes.size() : reply.pieceSize;
    size_t sent = 0;
    do {
        for (std::string_view bytes = reply.bytes; !bytes.empty();) {
            const size_t n = std::min(piece, bytes.size());
            if (!SendAll(fd, bytes.substr(0, n), stop)) {
                // A send also fails because the server is stopping; that returns true, so Handle
                // does not record it as a close by the client.
                return stop;
            }
            bytes.remove_prefix(n);
            sent += n;
            if (reply.pieceDelay.count() > 0 && !bytes.empty()) {
                std::this_thread::sleep_for(reply.pieceDelay);
            }
        }
    } while (reply.endless && !reply.bytes.empty() && sent < kEndlessBound && !stop);
    return true;
}

}  // namespace

LoopbackServer::LoopbackServer(std::vector<Reply> replies, int port, loopback::Family family)
    : m_replies(std::move(replies)), m_port(port) {
    m_listener = loopback::Bind(m_port, true, 16, family);
    // Started last, when the members it uses are ready. If Bind throws, no thread exists yet that
    // would have to be joined.
    m_thread = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    m_stop = true;
    // Serve must end first: it is what adds to m_handlers, so after this join the list no longer
    // changes.
    m_thread.join();
    for (std::thread& handler : m_handlers) {
        handler.join();
    }
    loopback::Close(m_listener);
}

std::vector<std::string> LoopbackServer::Requests() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> requests;
    // The map is ordered by connection number, so the order holds even when a later connection's
    // request was read first.
    for (const auto& [index, request] : m_requests) {
        requests.push_back(request);
    }
    return requests;
}

void LoopbackServer::Serve() {
    while (!m_stop) {
        // The short wait bounds how long the destructor waits for this loop to see m_stop.
        if (!Readable(m_listener, 20ms)) {
            continue;
        }
        const loopback::Socket fd = loopback::Accept(m_listener);
        if (fd == loopback::kNoSocket) {
            continue;
        }
        // Counted before the handler has read anything, so Connections() can be ahead of
        // Requests().
        const size_t index = static_cast<size_t>(m_connections++);
        // The handler owns `fd` and closes it here, whichever way Handle returns.
        m_handlers.emplace_back([this, fd, index] {
            Handle(fd, index);
            loopback::Close(fd);
        });
    }
}

void LoopbackServer::Handle(loopback::Socket fd, size_t index) {
    // With two replies, connections 0, 1, 2 and 3 get replies 0, 1, 1 and 1.
    const Reply& reply = m_replies[std::min(index, m_replies.size() - 1)];
    if (!reply.readRequest) {
        return;
    }
    std::string request = ReadRequest(fd);
    {
        std::lock_guard lock(m_mutex);
        m_requests[index] = std::move(request);
    }
    // Sleeps in slices of at most 20 ms, so that a long delay does not hold up the destructor.
    for (const auto until = Clock::now() + reply.delay; !m_stop && Clock::now() < until;) {
        std::this_thread::sleep_for(std::min<Clock::duration>(until - Clock::now(), 20ms));
    }
    if (!SendReply(fd, reply, m_stop)) {
        NoteClosedByClient(index);
    } else if (reply.holdOpen) {
        HoldOpen(fd, index);
    }
}

// Until the client gives up: it closes, and the socket reads as ended.
void LoopbackServer::HoldOpen(loopback::Socket fd, size_t index) {
    const auto deadline = Clock::now() + kHoldBound;
    char sink[256];
    while (!m_stop && Clock::now() < deadline) {
        if (!Readable(fd, 20ms)) {
            continue;
        }
        // Bytes the client still sends are read and dropped, since its close shows only after
        // them.
        const std::ptrdiff_t got = loopback::Receive(fd, sink, sizeof sink);
        if (got == 0 || (got < 0 && !loopback::WouldBlock())) {
            return NoteClosedByClient(index);
        }
    }
}

void LoopbackServer::NoteClosedByClient(size_t index) {
    const auto now = Clock::now();
    std::lock_guard lock(m_mutex);
    m_closedByClient.emplace(index, now);
}

std::optional<LoopbackServer::Clock::time_point> LoopbackServer::ClosedByClient(
    size_t index, std::chrono::milliseconds bound) const {
    // Looks once before checking the deadline, so a `bound` of 0 still finds a close already
    // noted. The lock is released before each sleep, or the handlers could not note one.
    for (const auto deadline = Clock::now() + bound;; std::this_thread::sleep_for(1ms)) {
        {
            std::lock_guard lock(m_mutex);
            if (const auto found = m_closedByClient.find(index); found != m_closedByClient.end()) {
                return found->second;
            }
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
    }
}

// Bind reads m_port as the port wanted (0, any free one) and writes the port it got, so m_port has
// to be declared, and thus initialised, before m_socket.
ClosedLoopbackPort::ClosedLoopbackPort() : m_socket(loopback::Bind(m_port, false)) {}

ClosedLoopbackPort::~ClosedLoopbackPort() {
    loopback::Close(m_socket);
}

// One connection fills the queue of a listener with a backlog of 0.
FullLoopbackPort::FullLoopbackPort(loopback::Family family, int port)
    : m_port(port), m_listener(loopback::Bind(m_port, true, 0, family)) {
    try {
        m_filler = loopback::Connect(m_port, family);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the listener is closed here.
        loopback::Close(m_listener);
        throw;
    }
}

FullLoopbackPort::~FullLoopbackPort() {
    loopback::Close(m_filler);
    loopback::Close(m_listener);
}

std::unique_ptr<LoopbackServer> Ipv6LoopbackServer(std::vector<Reply> replies) {
    try {
        return std::make_unique<LoopbackServer>(std::move(replies), 0, loopback::Family::V6);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

}  // namespace quorvin::testing
