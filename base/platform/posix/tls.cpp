// TLS with OpenSSL over memory buffers: OpenSSL only encrypts and decrypts, and every byte it
// wants sent or needs received crosses the socket through TcpSocket, so the socket's deadlines
// and stops hold for the handshake too. Each session has its own connection object; the
// contexts (the trusted roots) are made once and then only read, which OpenSSL allows from any
// thread.
#include "base/platform/tls.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace quorvin::platform {
namespace {

// How much is received from the socket at once.
constexpr std::size_t kPiece = 16 * 1024;

// The reason of the first error OpenSSL has queued on this thread, and the queue emptied.
std::string TakeErrors() {
    std::string reason;
    while (const unsigned long error = ERR_get_error()) {
        if (reason.empty()) {
            std::array<char, 256> text{};
            ERR_error_string_n(error, text.data(), text.size());
            reason = text.data();
        }
    }
    return reason;
}

TlsFailure FailureOf(long verifyResult) {
    switch (verifyResult) {
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return TlsFailure::Expired;
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return TlsFailure::NameMismatch;
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_CERT_UNTRUSTED:
            return TlsFailure::Untrusted;
        default:
            return TlsFailure::Handshake;
    }
}

using SharedContext = std::shared_ptr<SSL_CTX>;

// A context that trusts the system's roots and the certificates of `caFile` (none when empty),
// TLS 1.2 at least, verifying the server; null, with the reason in `failure`, when it cannot be
// made.
SharedContext MakeContext(const std::filesystem::path& caFile, std::string& failure) {
    SharedContext context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    if (context == nullptr || SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_default_verify_paths(context.get()) != 1) {
        failure = TakeErrors();
        return nullptr;
    }
    if (!caFile.empty() &&
        SSL_CTX_load_verify_locations(context.get(), caFile.c_str(), nullptr) != 1) {
        failure = "the CA file " + caFile.string() + " could not be read: " + TakeErrors();
        return nullptr;
    }
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    return context;
}

// The context for `caFile`, made at its first use and kept for the process: loading the system's
// trusted roots takes tens of milliseconds, too long to repeat for every request. A CA file that
// has changed since gets a new one.
SharedContext ContextFor(const std::filesystem::path& caFile, std::string& failure) {
    using Key = std::pair<std::string, std::filesystem::file_time_type>;
    static std::mutex mutex;
    // Never destroyed: contexts are not to be freed after OpenSSL's own end at the process's.
    static auto* const contexts = new std::map<Key, SharedContext>();
    std::error_code error;
    const Key key{caFile.string(), caFile.empty()
                                       ? std::filesystem::file_time_type()
                                       : std::filesystem::last_write_time(caFile, error)};
    const std::lock_guard lock(mutex);
    SharedContext& context = (*contexts)[key];
    if (context == nullptr) {
        context = MakeContext(caFile, failure);
    }
    return context;
}

bool IsAddress(const std::string& host) {
    std::unique_ptr<ASN1_OCTET_STRING, decltype(&ASN1_OCTET_STRING_free)> address(
        a2i_IPADDRESS(host.c_str()), ASN1_OCTET_STRING_free);
    return address != nullptr;
}

}  // namespace

struct TlsClient::Session {
    std::shared_ptr<SSL_CTX> context;
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl{nullptr, SSL_free};
    BIO* fromNetwork = nullptr;  // owned by ssl: what the server sent, for OpenSSL to read
    BIO* toNetwork = nullptr;    // owned by ssl: what OpenSSL wrote, for the server
    bool up = false;             // the handshake succeeded

    // The context for `caFile`, and a connection over two memory buffers that names `host` and
    // checks the certificate is for it.
    TlsOutcome Prepare(const std::string& host, const std::filesystem::path& caFile);
    // The connection over its two buffers, once the context is made.
    TlsOutcome Connection(const std::string& host);
};

namespace {

// Sends what OpenSSL has written, as far as the socket takes it before the deadline or a stop.
void Flush(TcpSocket& socket, BIO* toNetwork, Deadline deadline, const std::stop_token& stop) {
    char* data = nullptr;
    const long pending = BIO_get_mem_data(toNetwork, &data);
    if (pending > 0) {
        socket.SendAll(std::string_view(data, static_cast<std::size_t>(pending)), deadline, stop);
    }
    (void)BIO_reset(toNetwork);
}

// Receives the next bytes from the server for OpenSSL to read: their count, 0 when the server
// closed, -1 at the deadline, on a stop or an error.
std::ptrdiff_t Fill(TcpSocket& socket, BIO* fromNetwork, Deadline deadline,
                    const std::stop_token& stop) {
    std::array<char, kPiece> piece;
    const std::ptrdiff_t got = socket.Receive(piece, deadline, stop);
    if (got > 0) {
        BIO_write(fromNetwork, piece.data(), static_cast<int>(got));
    }
    return got;
}

}  // namespace

TlsClient::TlsClient(TcpSocket& socket)
    : m_socket(socket), m_session(std::make_unique<Session>()) {}

TlsClient::~TlsClient() {
    ERR_clear_error();
}

TlsOutcome TlsClient::Handshake(const std::string& host, const std::filesystem::path& caFile,
                                Deadline deadline, const std::stop_token& stop) {
    ERR_clear_error();
    Session& session = *m_session;
    if (TlsOutcome prepared = session.Prepare(host, caFile); prepared.failure != TlsFailure::None) {
        return prepared;
    }
    for (;;) {
        const int done = SSL_connect(session.ssl.get());
        Flush(m_socket, session.toNetwork, deadline, stop);
        if (done == 1) {
            session.up = true;
            return {};
        }
        const int error = SSL_get_error(session.ssl.get(), done);
        if (error == SSL_ERROR_WANT_READ) {
            const std::ptrdiff_t got = Fill(m_socket, session.fromNetwork, deadline, stop);
            if (got > 0) {
                continue;
            }
            ERR_clear_error();
            return {TlsFailure::Handshake, got == 0 ? "the server closed the connection"
                                           : std::chrono::steady_clock::now() >= deadline
                                               ? "the server did not answer in time"
                                               : "the connection failed"};
        }
        const long verified = SSL_get_verify_result(session.ssl.get());
        if (verified != X509_V_OK) {
            ERR_clear_error();
            return {FailureOf(verified), X509_verify_cert_error_string(verified)};
        }
        std::string reason = TakeErrors();
        return {TlsFailure::Handshake, reason.empty() ? "the handshake failed" : reason};
    }
}

TlsOutcome TlsClient::Session::Prepare(const std::string& host,
                                       const std::filesystem::path& caFile) {
    std::string failure;
    context = ContextFor(caFile, failure);
    if (context == nullptr) {
        return {TlsFailure::Handshake, failure};
    }
    return Connection(host);
}

TlsOutcome TlsClient::Session::Connection(const std::string& host) {
    ssl.reset(SSL_new(context.get()));
    BIO* in = BIO_new(BIO_s_mem());
    BIO* out = BIO_new(BIO_s_mem());
    if (ssl == nullptr || in == nullptr || out == nullptr) {
        BIO_free(in);
        BIO_free(out);
        return {TlsFailure::Handshake, TakeErrors()};
    }
    // An empty buffer means "wait for more", not the end of the stream.
    BIO_set_mem_eof_return(in, -1);
    SSL_set_bio(ssl.get(), in, out);
    fromNetwork = in;
    toNetwork = out;
    bool named = false;
    if (IsAddress(host)) {
        named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl.get()), host.c_str()) == 1;
    } else {
        SSL_set_hostflags(ssl.get(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        named = SSL_set_tlsext_host_name(ssl.get(), host.c_str()) == 1 &&
                SSL_set1_host(ssl.get(), host.c_str()) == 1;
    }
    if (!named) {
        return {TlsFailure::Handshake, "the name " + host + " cannot be checked: " + TakeErrors()};
    }
    return {};
}

void TlsClient::SendAll(std::string_view bytes, Deadline deadline, const std::stop_token& stop) {
    Session& session = *m_session;
    while (session.up && !bytes.empty() && !stop.stop_requested()) {
        const int wrote =
            SSL_write(session.ssl.get(), bytes.data(), static_cast<int>(bytes.size()));
        Flush(m_socket, session.toNetwork, deadline, stop);
        if (wrote > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(wrote));
        } else if (SSL_get_error(session.ssl.get(), wrote) != SSL_ERROR_WANT_READ ||
                   Fill(m_socket, session.fromNetwork, deadline, stop) <= 0) {
            break;
        }
    }
    ERR_clear_error();
}

std::ptrdiff_t TlsClient::Receive(std::span<char> buffer, Deadline deadline,
                                  const std::stop_token& stop) {
    Session& session = *m_session;
    while (session.up && !stop.stop_requested()) {
        const int got = SSL_read(session.ssl.get(), buffer.data(),
                                 static_cast<int>(std::min(buffer.size(), kPiece)));
        // What OpenSSL answers by itself (a key update) goes out at once.
        Flush(m_socket, session.toNetwork, deadline, stop);
        if (got > 0) {
            return got;
        }
        const int error = SSL_get_error(session.ssl.get(), got);
        ERR_clear_error();
        if (error == SSL_ERROR_ZERO_RETURN) {
            return 0;  // the server ended the session
        }
        if (error != SSL_ERROR_WANT_READ) {
            return -1;
        }
        if (const std::ptrdiff_t filled = Fill(m_socket, session.fromNetwork, deadline, stop);
            filled <= 0) {
            return filled;  // closed without ending the session, as many servers do: the end
        }
    }
    return -1;
}

}  // namespace quorvin::platform
