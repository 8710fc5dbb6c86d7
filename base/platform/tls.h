// TLS over a connected socket, from the system's own library: OpenSSL on POSIX, Schannel on
// Windows. The session only encrypts and decrypts; every byte crosses the socket through its
// SendAll and Receive, so every wait ends at a deadline or on a stop, the handshake's too.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/platform/socket.h"

namespace quorvin::platform {

// Why a handshake did not make a session the client can trust.
enum class TlsFailure {
    None,          // the session is up
    Untrusted,     // the certificate's chain does not end at a trusted root
    NameMismatch,  // the certificate is not for the name the client asked for
    Expired,       // the certificate (or one of its chain) has expired or is not valid yet
    Handshake,     // anything else: the protocol, the ciphers, the peer closed or went silent
};

struct TlsOutcome {
    TlsFailure failure = TlsFailure::None;
    std::string detail;  // the library's own words, for the handshake's failures; may be empty
};

class TlsClient {
public:
    // A session over `socket`, which is connected and outlives it.
    explicit TlsClient(TcpSocket& socket);
    ~TlsClient();
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    // The handshake with the server named `host` (a name, or an address as text), TLS 1.2 or
    // newer: the name goes with the greeting (SNI, unless it is an address), the chain is
    // verified against the system's trusted roots and, when `caFile` is not empty, the
    // certificates of that PEM file as well, and the certificate must be for `host`. A deadline
    // that passes or a stop ends it as a Handshake failure.
    TlsOutcome Handshake(const std::string& host, const std::filesystem::path& caFile,
                         Deadline deadline, const std::stop_token& stop);

    // As TcpSocket's, once the handshake has succeeded: the bytes are sent encrypted, and
    // received decrypted (0 once the server has closed the session or the connection).
    void SendAll(std::string_view bytes, Deadline deadline, const std::stop_token& stop);
    std::ptrdiff_t Receive(std::span<char> buffer, Deadline deadline, const std::stop_token& stop);

private:
    struct Session;
    TcpSocket& m_socket;
    std::unique_ptr<Session> m_session;
};

}  // namespace quorvin::platform
