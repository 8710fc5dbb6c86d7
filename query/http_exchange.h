// Carrying one request: HTTP/1.1 framing on plain text, and the transfer over the socket seam,
// plain or over TLS, directly or through an HTTP proxy.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

#include "base/platform/socket.h"
#include "base/platform/tls.h"
#include "query/answer_end.h"
#include "query/site.h"

namespace quorvin {

// The request: "GET" or "POST" (for a non-empty body), the path (or, for a proxy, the whole
// URL), " HTTP/1.1", CR LF, the header block unchanged, CR LF, and the body untrimmed, but only
// when it is not blank.
std::string FrameRequest(std::string_view path, std::string_view headers, std::string_view body);

struct TransferBounds {
    // Connecting, and through a proxy its CONNECT exchange, and the TLS handshake.
    std::chrono::milliseconds connect{10'000};
    // Sending the request and reading the answer.
    std::chrono::milliseconds read{60'000};
    std::size_t answerBytes = 32u << 20;
    // Once the answer is whole by its own framing, how long the server has to close the
    // connection, as the request's "Connection: Close" asks; reading goes on until then, so
    // that bytes past a Content-Length too short still arrive.
    std::chrono::milliseconds closeAfterWhole{500};
};

struct TransferResult {
    enum class Outcome {
        Answered,       // connected; `answer` holds what arrived before the close or the bound
        NoSocket,       // no socket could be made
        LookupFailed,   // the host name gave no address
        ConnectFailed,  // refused, unreachable or out of time at every address of the host
                        // (or the proxy), or the proxy did not answer CONNECT in time; `error`
                        // is the system's number for the last one
        ProxyRefused,   // the proxy answered CONNECT with an error: `error` is its status code,
                        // 0 when its answer had none
        TlsFailed,      // the TLS handshake made no session to trust: `tls` says why; nothing
                        // of the request was sent
    };
    Outcome outcome = Outcome::Answered;
    int error = 0;
    std::string answer;                      // raw bytes
    std::optional<platform::Endpoint> peer;  // the address that answered
    platform::TlsOutcome tls{};              // TlsFailed: why
    AnswerEnd end = AnswerEnd::Whole;        // Answered: how the reading ended
};

// Where a request goes.
struct TransferTarget {
    TransferTarget(std::string host = {}, int port = 80,
                   std::optional<platform::Endpoint> preferred = std::nullopt)
        : host(std::move(host)), port(port), preferred(std::move(preferred)) {}

    std::string host;  // the name looked up, or an address
    int port;
    // An address that answered for where the connection goes (`host`, or the proxy) before,
    // with its port: tried first.
    std::optional<platform::Endpoint> preferred;
    // Over TLS: the server's certificate must be for `tlsName` (the site's own name, even when
    // `host` is only the address its connections go to) and chain to a root the system trusts
    // or to a certificate of `caFile`, when it is not empty.
    bool tls = false;
    std::string tlsName;
    std::filesystem::path caFile;
    // Through this HTTP proxy: the connection goes to it, and reaches host:port over TLS by
    // a CONNECT tunnel; a plain request goes to the proxy as it is (its request line is then
    // framed with the whole URL).
    std::optional<ProxyServer> proxy;

    // Where the connection goes: the proxy, when there is one, or the host.
    const std::string& ConnectHost() const { return proxy ? proxy->host : host; }
    int ConnectPort() const { return proxy ? proxy->port : port; }
};

// Connects to the target (ConnectHost), trying each of its addresses (IPv4 and IPv6) in turn;
// over TLS through a proxy asks it for a tunnel to host:port; over TLS makes the handshake; all
// within the connect bound. Then sends every byte of `request` and reads in 1024-byte pieces
// until the server closes, a receive fails, the read bound expires or the answer has reached
// its bound; a server that keeps the connection open once the answer is whole (AnswerFraming)
// is left after `closeAfterWhole`. The socket is closed on every path. A stop asked for through
// `stop` ends the transfer within a few milliseconds, whatever the server does, a server that sends
// without end or never answers the handshake included. `connected`, when given, is called once the
// connection is made (through a proxy, once its tunnel is open), before anything is sent.
TransferResult Transfer(const TransferTarget& target, std::string_view request,
                        const TransferBounds& bounds, const std::stop_token& stop = {},
                        const std::function<void()>& connected = {});

}  // namespace quorvin
