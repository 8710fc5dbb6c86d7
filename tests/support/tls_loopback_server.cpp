/*
 * Serves scripted replies over TLS on one background thread, one connection at a time. The
 * constructor loads the certificate and key, binds the listener and starts Serve, which hands each
 * accepted socket to Handle for the handshake, request and reply. Handle retries its OpenSSL calls
 * through Waits until they succeed or fail, the server stops or the connection's five seconds are
 * over. The counters and the stop flag are atomic and the request list has a mutex, because the
 * test's thread uses them while the server runs.
 */
#include "tests/support/tls_loopback_server.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Every wait of the server is bounded: a test never hangs on it.
constexpr auto kConnectionBound = 5s;
constexpr auto kBodyIdle = 300ms;

// The Content-Length a request announces; 0 without one.
size_t AnnouncedLength(std::string_view head) {
    constexpr std::string_view kName = "\r\nContent-Length: ";
    const size_t at = head.find(kName);
    return at == std::string_view::npos
               ? 0
               : std::strtoul(head.data() + at + kName.size(), nullptr, 10);
}

bool Complete(const std::string& request) {
    // The head is passed on with its last line break, so the number ends at a \r even in the last
    // header. With the blank line found at 100 and a Content-Length of 20, the request is complete
    // at 100 + 4 + 20 = 124 bytes.
    const size_t headEnd = request.find("\r\n\r\n");
    return headEnd != std::string::npos &&
           request.size() >= headEnd + 4 + AnnouncedLength(request.substr(0, headEnd + 2));
}

// Whether the call on `ssl` that gave `result` only waits for the socket: then waits for it, at
// most `wait`. False when the call failed for good or the server is stopping.
bool Waits(SSL* ssl, int result, loopback::Socket fd, std::chrono::milliseconds wait,
           const std::atomic<bool>& stop) {
    // This has to come straight after the failed call and on the same thread, since it also looks
    // at the thread's OpenSSL error queue.
    const int error = SSL_get_error(ssl, result);
    if (stop || (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)) {
        return false;
    }
    // The error decides what to wait for, not the call made: a TLS read may need to write first,
    // and a write to read.
    if (error == SSL_ERROR_WANT_READ) {
        loopback::Readable(fd, wait);
    } else {
        loopback::Writable(fd, wait);
    }
    // Also true when the wait ran out; the caller then retries until its own deadline.
    return true;
}

}  // namespace

// The header only declares this type, which keeps OpenSSL's headers out of it.
struct TlsLoopbackServer::Context {
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context{SSL_CTX_new(TLS_server_method()),
                                                              SSL_CTX_free};
};

TlsLoopbackServer::TlsLoopbackServer(const std::filesystem::path& certificate,
                                     const std::filesystem::path& key,
                                     std::vector<std::string> replies)
    : m_replies(std::move(replies)), m_context(std::make_shared<Context>()) {
    SSL_CTX* context = m_context->context.get();
    if (context == nullptr ||
        SSL_CTX_use_certificate_chain_file(context, certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) != 1) {
        // Entries left in this thread's error queue could be mistaken for the failure of a later
        // OpenSSL call.
        ERR_clear_error();
        throw std::runtime_error("cannot load " + certificate.string() + " and its key");
    }
    m_listener = loopback::Bind(m_port, true);
    // The thread starts last, when the context, replies and listener it uses are ready.
    m_thread = std::thread([this] { Serve(); });
}

TlsLoopbackServer::~TlsLoopbackServer() {
    // The flag comes first, or join would not return; the listener is closed only when the thread
    // no longer polls it.
    m_stop = true;
    m_thread.join();
    loopback::Close(m_listener);
}

std::vector<std::string> TlsLoopbackServer::Requests() const {
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

int TlsLoopbackServer::Connections() const {
    return m_connections;
}

int TlsLoopbackServer::Sessions() const {
    return m_sessions;
}

void TlsLoopbackServer::Serve() {
    while (!m_stop) {
        // The short wait lets an idle server notice m_stop within about 20 ms.
        if (!loopback::Readable(m_listener, 20ms)) {
            continue;
        }
        const loopback::Socket fd = loopback::Accept(m_listener);
        if (fd != loopback::kNoSocket) {
            Handle(fd);
            loopback::Close(fd);
        }
    }
    ERR_clear_error();
}

// One connection: the handshake, the request, the reply, each within the connection's bound.
void TlsLoopbackServer::Handle(loopback::Socket fd) {
    const int index = m_connections++;
    const auto deadline = Clock::now() + kConnectionBound;
    std::unique_ptr<SSL, decltype(&SSL_free)> session(SSL_new(m_context->context.get()), SSL_free);
    SSL* ssl = session.get();
    SSL_set_fd(ssl, static_cast<int>(fd));
    for (int done = SSL_accept(ssl); done != 1; done = SSL_accept(ssl)) {
        if (Clock::now() >= deadline || !Waits(ssl, done, fd, 50ms, m_stop)) {
            return;
        }
    }
    ++m_sessions;
    std::string request;
    char buffer[4096];
    while (!Complete(request) && Clock::now() < deadline) {
        const int got = SSL_read(ssl, buffer, sizeof buffer);
        if (got > 0) {
            request.append(buffer, static_cast<size_t>(got));
            continue;
        }
        // A blank body is announced but never sent: a pause after the head ends the request.
        const bool headRead = request.find("\r\n\r\n") != std::string::npos;
        // With a Content-Length of 5 and nothing after the head, Complete stays false; once the
        // socket has then been silent for 300 ms, the head alone is kept as the request.
        if (!Waits(ssl, got, fd, 50ms, m_stop) ||
            (headRead && !loopback::Readable(fd, kBodyIdle))) {
            break;
        }
    }
    {
        // Stored before the reply goes out, so a test that has received its reply finds the
        // request in Requests().
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    // With two replies, index 0 takes the first, and 1 and above the second.
    const std::string& reply = m_replies[std::min<size_t>(index, m_replies.size() - 1)];
    for (std::string_view rest = reply; !rest.empty() && Clock::now() < deadline;) {
        // When nothing was sent, `rest` is unchanged, so the retry passes the same data and
        // length, as OpenSSL requires by default.
        const int sent = SSL_write(ssl, rest.data(), static_cast<int>(rest.size()));
        if (sent > 0) {
            rest.remove_prefix(static_cast<size_t>(sent));
        } else if (!Waits(ssl, sent, fd, 50ms, m_stop)) {
            break;
        }
    }
    // Sends the closing alert without waiting for the client's, so the client can tell a finished
    // reply from a cut connection.
    SSL_shutdown(ssl);
}

}  // namespace quorvin::testing
