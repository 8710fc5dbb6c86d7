// A TLS server on 127.0.0.1 for tests (OpenSSL; under Wine, whose Schannel serves no TLS, the
// same server run by a Linux helper: windows/tls_loopback_server.cpp): it serves one certificate,
// and answers each connection whose handshake succeeds with the next scripted reply (the last one
// repeats) once it has read the request. It records every request as it arrived inside the session,
// and stops and joins its thread when it is destroyed, so no test leaves it running. Every wait is
// bounded.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_socket.h"

namespace quorvin::testing {

class TlsLoopbackServer {
public:
    // Listens on a free port with `certificate` (PEM) and its `key`. Throws std::runtime_error
    // when they cannot be loaded.
    TlsLoopbackServer(const std::filesystem::path& certificate, const std::filesystem::path& key,
                      std::vector<std::string> replies);
    ~TlsLoopbackServer();
    TlsLoopbackServer(const TlsLoopbackServer&) = delete;
    TlsLoopbackServer& operator=(const TlsLoopbackServer&) = delete;

    int Port() const { return m_port; }
    // Connections accepted, and those whose handshake succeeded.
    int Connections() const;
    int Sessions() const;
    // The requests read in the sessions so far, in order; bytes that came after a failed
    // handshake are not requests and are not recorded.
    std::vector<std::string> Requests() const;

private:
    struct Context;
    void Serve();
    void Handle(loopback::Socket fd);

    std::vector<std::string> m_replies;
    std::shared_ptr<Context> m_context;
    loopback::Socket m_listener = loopback::kNoSocket;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_sessions{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

}  // namespace quorvin::testing
