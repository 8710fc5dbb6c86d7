// TLS on Schannel (SSPI): the client's handshake and its records. Schannel only encrypts and
// decrypts; every byte crosses the connected TcpSocket, whose deadline and stop bound every
// wait. The server's certificate is verified here, with CryptoAPI (certificate_check.h), not by
// Schannel, so that each refusal has its own kind.
#include "base/platform/tls.h"

#include <windows.h>
// (after windows.h: its types, UNICODE_STRING, the certificates)
#include <subauth.h>
#include <wincrypt.h>
// (after those)
#include <schannel.h>
#include <security.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "base/platform/windows/certificate_check.h"
#include "base/platform/windows/certificate_file.h"
#include "base/platform/windows/system_message.h"
#include "base/platform/windows/wide_text.h"

namespace quorvin::platform {
namespace {

// A stream whose records are sequenced and encrypted, its tokens allocated by Schannel, with no
// client certificate and the server's left for us to verify.
constexpr ULONG kContextRequest = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT |
                                  ISC_REQ_CONFIDENTIALITY | ISC_REQ_ALLOCATE_MEMORY |
                                  ISC_REQ_STREAM | ISC_REQ_USE_SUPPLIED_CREDS |
                                  ISC_REQ_MANUAL_CRED_VALIDATION;
constexpr DWORD kCredentialFlags =
    SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS | SCH_USE_STRONG_CRYPTO;
// Everything older than TLS 1.2 is refused.
constexpr DWORD kOldProtocols =
    SP_PROT_SSL2_CLIENT | SP_PROT_SSL3_CLIENT | SP_PROT_TLS1_0_CLIENT | SP_PROT_TLS1_1_CLIENT;

// A record's header (type, version, length), and the type of an alert record.
constexpr size_t kRecordHeader = 5;
constexpr char kAlertRecord = 0x15;
// What one receive from the socket asks for: a whole record at most.
constexpr size_t kReceiveChunk = 16 * 1024 + 2048 + kRecordHeader;

bool TimeIsUp(Deadline deadline, const std::stop_token& stop) {
    return stop.stop_requested() || std::chrono::steady_clock::now() >= deadline;
}

TlsOutcome HandshakeFailure(const char* call, SECURITY_STATUS status) {
    return {TlsFailure::Handshake, std::string(call) + ": " + SystemMessage(status)};
}

SECURITY_STATUS Acquire(void* authData, CredHandle& handle) {
    TimeStamp expiry;
    return ::AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W),
                                       SECPKG_CRED_OUTBOUND, nullptr, authData, nullptr, nullptr,
                                       &handle, &expiry);
}

// A client's credentials for TLS 1.2 and newer: SCH_CREDENTIALS where the system knows them
// (Windows 10 1809 on, which brings TLS 1.3; Wine), SCHANNEL_CRED with TLS 1.2 on older systems.
SECURITY_STATUS AcquireCredentials(CredHandle& handle) {
    TLS_PARAMETERS parameters{};
    parameters.grbitDisabledProtocols = kOldProtocols;
    SCH_CREDENTIALS current{};
    current.dwVersion = SCH_CREDENTIALS_VERSION;
    current.dwFlags = kCredentialFlags;
    current.cTlsParameters = 1;
    current.pTlsParameters = &parameters;
    if (Acquire(&current, handle) == SEC_E_OK) {
        return SEC_E_OK;
    }
    SCHANNEL_CRED older{};
    older.dwVersion = SCHANNEL_CRED_VERSION;
    older.dwFlags = kCredentialFlags;
    older.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
    return Acquire(&older, handle);
}

// Drops from `received` what a call of Schannel consumed: all of it, but for the bytes its
// EXTRA buffer counts (the start of the next record); nothing while a record is incomplete.
void DropConsumed(std::string& received, const SecBuffer* extra, SECURITY_STATUS status) {
    if (status == SEC_E_INCOMPLETE_MESSAGE) {
        return;
    }
    if (extra != nullptr && extra->cbBuffer <= received.size()) {
        received.erase(0, received.size() - extra->cbBuffer);
    } else {
        received.clear();
    }
}

// Wine's Schannel takes SCH_CREDENTIALS but not their disabled protocols: the protocol the
// handshake agreed on is looked at as well.
TlsOutcome RefuseOldProtocol(CtxtHandle& context) {
    SecPkgContext_ConnectionInfo info{};
    if (::QueryContextAttributesW(&context, SECPKG_ATTR_CONNECTION_INFO, &info) == SEC_E_OK &&
        (info.dwProtocol & kOldProtocols) != 0) {
        return {TlsFailure::Handshake, "the server offered a protocol older than TLS 1.2"};
    }
    return {};
}

// What the server's certificate is checked for: the host asked for, the trusted file, and how
// long fetching what the system lacks may take.
struct ServerCheck {
    const std::string& host;
    const CertificateFile& trusted;
    Deadline deadline;
};

struct CertificateFreer {
    void operator()(PCCERT_CONTEXT certificate) const { ::CertFreeCertificateContext(certificate); }
};
using Certificate = std::unique_ptr<const CERT_CONTEXT, CertificateFreer>;

// The server's certificate (its chain in its store), once Schannel has it; null until then.
Certificate RemoteCertificate(CtxtHandle& context) {
    PCCERT_CONTEXT server = nullptr;
    if (!SecIsValidHandle(&context) ||
        ::QueryContextAttributesW(&context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &server) != SEC_E_OK) {
        return nullptr;
    }
    return Certificate(server);
}

std::string Encoded(const Certificate& certificate) {
    return certificate ? std::string(reinterpret_cast<const char*>(certificate->pbCertEncoded),
                                     certificate->cbCertEncoded)
                       : std::string();
}

// Why a handshake that was still going on ended.
TlsOutcome Unfinished(Deadline deadline, const std::stop_token& stop) {
    if (stop.stop_requested()) {
        return {TlsFailure::Handshake, "the handshake was stopped"};
    }
    return {TlsFailure::Handshake, TimeIsUp(deadline, stop)
                                       ? "the server did not finish the handshake in time"
                                       : "the server closed the connection during the handshake"};
}

const SecBuffer* FindBuffer(const SecBuffer* buffers, size_t count, unsigned long type) {
    const SecBuffer* end = buffers + count;
    const SecBuffer* found = std::find_if(
        buffers, end, [type](const SecBuffer& buffer) { return buffer.BufferType == type; });
    return found == end ? nullptr : found;
}

}  // namespace

struct TlsClient::Session {
    CredHandle credentials;
    CtxtHandle context;
    std::optional<std::wstring> target;  // the server's name, for its name indication
    SecPkgContext_StreamSizes sizes{};
    std::string certificate;  // the server's, as verified
    bool established = false;
    bool rehandshaking = false;  // the server sent a handshake message after the handshake
    bool ended = false;          // the server closed the session
    std::string received;        // records received and not yet decrypted
    std::string plain;           // bytes decrypted and not yet handed out
    size_t plainTaken = 0;

    Session() {
        SecInvalidateHandle(&credentials);
        SecInvalidateHandle(&context);
    }
    ~Session() {
        if (SecIsValidHandle(&context)) {
            ::DeleteSecurityContext(&context);
        }
        if (SecIsValidHandle(&credentials)) {
            ::FreeCredentialsHandle(&credentials);
        }
    }

    SECURITY_STATUS Step(std::string& toSend);
    TlsOutcome Negotiate(TcpSocket& socket, const ServerCheck& check, const std::stop_token& stop);
    std::ptrdiff_t ReceiveMore(TcpSocket& socket, Deadline deadline, const std::stop_token& stop);
    TlsOutcome CheckCertificate(const ServerCheck& check);
    TlsOutcome Establish();
    enum class Decrypted { Data, NeedMore, Rehandshake, Ended, Failed };
    Decrypted DecryptNext();
    bool Rehandshake(TcpSocket& socket, Deadline deadline, const std::stop_token& stop);
};

// One call of InitializeSecurityContextW over the records received so far: its token is added
// to `toSend`, what it consumed is dropped from `received`.
SECURITY_STATUS TlsClient::Session::Step(std::string& toSend) {
    SecBuffer input[2] = {
        {static_cast<unsigned long>(received.size()), SECBUFFER_TOKEN, received.data()},
        {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc inputs{SECBUFFER_VERSION, 2, input};
    SecBuffer output{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc outputs{SECBUFFER_VERSION, 1, &output};
    const bool first = !SecIsValidHandle(&context);
    ULONG attributes = 0;
    const SECURITY_STATUS status = ::InitializeSecurityContextW(
        &credentials, first ? nullptr : &context, target ? target->data() : nullptr,
        kContextRequest, 0, 0, first ? nullptr : &inputs, 0, &context, &outputs, &attributes,
        nullptr);
    if (output.pvBuffer != nullptr) {
        toSend.append(static_cast<const char*>(output.pvBuffer), output.cbBuffer);
        ::FreeContextBuffer(output.pvBuffer);
    }
    if (!first) {
        DropConsumed(received, FindBuffer(input, 2, SECBUFFER_EXTRA), status);
    }
    return status;
}

// Receives the server's next bytes after those already received: their count, 0 when the
// server has closed the connection, -1 on an error, at the deadline or on a stop.
std::ptrdiff_t TlsClient::Session::ReceiveMore(TcpSocket& socket, Deadline deadline,
                                               const std::stop_token& stop) {
    const size_t had = received.size();
    received.resize(had + kReceiveChunk);
    const std::ptrdiff_t got =
        socket.Receive(std::span<char>(received.data() + had, kReceiveChunk), deadline, stop);
    received.resize(had + static_cast<size_t>(std::max<std::ptrdiff_t>(got, 0)));
    return got;
}

// The handshake's exchange of tokens until Schannel has a session, or says why not. The server's
// certificate is judged as soon as it has come, before the client's last flight goes out, so
// that a server refused never sees the handshake finish.
TlsOutcome TlsClient::Session::Negotiate(TcpSocket& socket, const ServerCheck& check,
                                         const std::stop_token& stop) {
    for (;;) {
        std::string toSend;
        const SECURITY_STATUS status = Step(toSend);
        if (TlsOutcome refused = CheckCertificate(check); refused.failure != TlsFailure::None) {
            return refused;
        }
        if (!toSend.empty()) {
            socket.SendAll(toSend, check.deadline, stop);
        }
        if (status == SEC_E_OK) {
            return certificate.empty()
                       ? TlsOutcome{TlsFailure::Handshake, "the server showed no certificate"}
                       : TlsOutcome{};
        }
        if (status != SEC_I_CONTINUE_NEEDED && status != SEC_E_INCOMPLETE_MESSAGE &&
            status != SEC_I_INCOMPLETE_CREDENTIALS) {
            return HandshakeFailure("InitializeSecurityContext", status);
        }
        // Schannel asks again at once for what it left unread, or for its credentials.
        const bool again = status == SEC_I_INCOMPLETE_CREDENTIALS ||
                           (status == SEC_I_CONTINUE_NEEDED && !received.empty());
        if (TimeIsUp(check.deadline, stop) ||
            (!again && ReceiveMore(socket, check.deadline, stop) <= 0)) {
            return Unfinished(check.deadline, stop);
        }
    }
}

// The verdict on the server's certificate the first time Schannel has it; None before that
// and after.
TlsOutcome TlsClient::Session::CheckCertificate(const ServerCheck& check) {
    if (!certificate.empty()) {
        return {};
    }
    const Certificate server = RemoteCertificate(context);
    if (!server) {
        return {};
    }
    certificate = Encoded(server);
    return CheckServerCertificate(server.get(), check.host, check.trusted, check.deadline);
}

// Once Schannel has a session whose certificate passed: its protocol, the sizes of its records.
TlsOutcome TlsClient::Session::Establish() {
    if (TlsOutcome old = RefuseOldProtocol(context); old.failure != TlsFailure::None) {
        return old;
    }
    if (const SECURITY_STATUS status =
            ::QueryContextAttributesW(&context, SECPKG_ATTR_STREAM_SIZES, &sizes);
        status != SEC_E_OK) {
        return HandshakeFailure("QueryContextAttributes", status);
    }
    established = true;
    return {};
}

// Decrypts the next record received, into `plain`.
TlsClient::Session::Decrypted TlsClient::Session::DecryptNext() {
    if (received.size() < kRecordHeader) {
        return Decrypted::NeedMore;
    }
    const bool alert = received.front() == kAlertRecord;
    SecBuffer buffers[4] = {
        {static_cast<unsigned long>(received.size()), SECBUFFER_DATA, received.data()},
        {0, SECBUFFER_EMPTY, nullptr},
        {0, SECBUFFER_EMPTY, nullptr},
        {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc message{SECBUFFER_VERSION, 4, buffers};
    const SECURITY_STATUS status = ::DecryptMessage(&context, &message, 0, nullptr);
    if (status == SEC_E_INCOMPLETE_MESSAGE) {
        return Decrypted::NeedMore;
    }
    if (status == SEC_I_CONTEXT_EXPIRED) {
        return Decrypted::Ended;
    }
    if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE) {
        return Decrypted::Failed;
    }
    const SecBuffer* data = FindBuffer(buffers, 4, SECBUFFER_DATA);
    plain.assign(data ? static_cast<const char*>(data->pvBuffer) : "", data ? data->cbBuffer : 0);
    plainTaken = 0;
    const size_t before = received.size();
    DropConsumed(received, FindBuffer(buffers, 4, SECBUFFER_EXTRA), status);
    if (status == SEC_I_RENEGOTIATE) {
        return Decrypted::Rehandshake;
    }
    // Wine's Schannel gives the server's close_notify as an alert record that decrypts to
    // nothing; Windows says SEC_I_CONTEXT_EXPIRED.
    if (alert && plain.empty()) {
        return Decrypted::Ended;
    }
    // A call that took nothing and gave nothing would be made again without end.
    return plain.empty() && received.size() == before ? Decrypted::Failed : Decrypted::Data;
}

// A handshake message after the handshake (TLS 1.3's tickets, or a new handshake the server
// asks for) goes back to InitializeSecurityContextW; a server that changes its certificate on
// the way is not followed.
bool TlsClient::Session::Rehandshake(TcpSocket& socket, Deadline deadline,
                                     const std::stop_token& stop) {
    std::string toSend;
    const SECURITY_STATUS status = Step(toSend);
    if (!toSend.empty()) {
        socket.SendAll(toSend, deadline, stop);
    }
    if (status == SEC_E_OK) {
        rehandshaking = false;
        return Encoded(RemoteCertificate(context)) == certificate;
    }
    if (status != SEC_I_CONTINUE_NEEDED && status != SEC_E_INCOMPLETE_MESSAGE) {
        return false;
    }
    return (status == SEC_I_CONTINUE_NEEDED && !received.empty()) ||
           ReceiveMore(socket, deadline, stop) > 0;
}

TlsClient::TlsClient(TcpSocket& socket) : m_socket(socket) {}

TlsClient::~TlsClient() = default;

TlsOutcome TlsClient::Handshake(const std::string& host, const std::filesystem::path& caFile,
                                Deadline deadline, const std::stop_token& stop) {
    m_session = std::make_unique<Session>();
    Session& session = *m_session;
    const CertificateFile trusted(caFile);
    if (!trusted.Error().empty()) {
        return {TlsFailure::Handshake, trusted.Error()};
    }
    if (const SECURITY_STATUS status = AcquireCredentials(session.credentials);
        status != SEC_E_OK) {
        return HandshakeFailure("AcquireCredentialsHandle", status);
    }
    // An address goes without a name indication.
    if (!AddressBytes(host)) {
        session.target = ToWide(host);
    }
    const TlsOutcome outcome = session.Negotiate(m_socket, {host, trusted, deadline}, stop);
    return outcome.failure == TlsFailure::None ? session.Establish() : outcome;
}

void TlsClient::SendAll(std::string_view bytes, Deadline deadline, const std::stop_token& stop) {
    if (!m_session || !m_session->established) {
        return;
    }
    const SecPkgContext_StreamSizes& sizes = m_session->sizes;
    std::string record;
    while (!bytes.empty() && !TimeIsUp(deadline, stop)) {
        const size_t piece = std::min<size_t>(bytes.size(), sizes.cbMaximumMessage);
        record.assign(sizes.cbHeader + piece + sizes.cbTrailer, '\0');
        char* header = record.data();
        std::memcpy(header + sizes.cbHeader, bytes.data(), piece);
        SecBuffer buffers[4] = {
            {sizes.cbHeader, SECBUFFER_STREAM_HEADER, header},
            {static_cast<unsigned long>(piece), SECBUFFER_DATA, header + sizes.cbHeader},
            {sizes.cbTrailer, SECBUFFER_STREAM_TRAILER, header + sizes.cbHeader + piece},
            {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc message{SECBUFFER_VERSION, 4, buffers};
        if (::EncryptMessage(&m_session->context, 0, &message, 0) != SEC_E_OK) {
            return;
        }
        // The header, the data and the trailer lie one after the other.
        const size_t length = buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer;
        m_socket.SendAll(std::string_view(header, length), deadline, stop);
        bytes.remove_prefix(piece);
    }
}

std::ptrdiff_t TlsClient::Receive(std::span<char> buffer, Deadline deadline,
                                  const std::stop_token& stop) {
    if (!m_session || !m_session->established || TimeIsUp(deadline, stop)) {
        return -1;
    }
    Session& session = *m_session;
    while (session.plainTaken == session.plain.size() && !session.ended) {
        if (session.rehandshaking) {
            if (!session.Rehandshake(m_socket, deadline, stop)) {
                return -1;
            }
            continue;
        }
        switch (session.DecryptNext()) {
            case Session::Decrypted::NeedMore:
                if (const std::ptrdiff_t got = session.ReceiveMore(m_socket, deadline, stop);
                    got <= 0) {
                    return got;
                }
                break;
            case Session::Decrypted::Rehandshake:
                session.rehandshaking = true;
                break;
            case Session::Decrypted::Ended:
                session.ended = true;
                break;
            case Session::Decrypted::Failed:
                return -1;
            case Session::Decrypted::Data:
                break;
        }
    }
    const size_t count = std::min(buffer.size(), session.plain.size() - session.plainTaken);
    std::memcpy(buffer.data(), session.plain.data() + session.plainTaken, count);
    session.plainTaken += count;
    return static_cast<std::ptrdiff_t>(count);
}

}  // namespace quorvin::platform
