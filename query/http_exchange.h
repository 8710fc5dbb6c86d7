// Carrying one request: HTTP/1.1 framing on plain text, and the transfer over the socket seam.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

#include "base/platform/socket.h"

namespace quorvin {

// The request: "GET" or "POST" (for a non-empty body), the path, " HTTP/1.1", CR LF, the header
// block unchanged, CR LF, and the body untrimmed, but only when it is not blank.
std::string FrameRequest(std::string_view path, std::string_view headers, std::string_view body);

struct TransferBounds {
    std::chrono::milliseconds connect{10'000};
    std::chrono::milliseconds read{60'000};
    std::size_t answerBytes = 32u << 20;
};

struct TransferResult {
    enum class Outcome {
        Answered,       // connected; `answer` holds what arrived before the close or the bound
        NoSocket,       // no socket could be made
        LookupFailed,   // the host name gave no address
        ConnectFailed,  // refused, unreachable or out of time at every address of the host;
                        // `error` is the system's number for the last one
    };
    Outcome outcome = Outcome::Answered;
    int error = 0;
    std::string answer;                      // raw bytes
    std::optional<platform::Endpoint> peer;  // the address that answered
};

// Where a request goes.
struct TransferTarget {
    TransferTarget(std::string host = {}, int port = 80,
                   std::optional<platform::Endpoint> preferred = std::nullopt)
        : host(std::move(host)), port(port), preferred(std::move(preferred)) {}

    std::string host;  // the name looked up, or an address
    int port;
    // An address that answered for `host` before, with its port: tried first.
    std::optional<platform::Endpoint> preferred;
};

// Connects to the target, trying each of its addresses (IPv4 and IPv6) in turn within the
// connect bound, sends every byte of `request` and reads in 1024-byte pieces until the server
// closes, a receive fails, the read bound expires or the answer has reached its bound. The socket
// is closed on every path. A stop asked for through `stop` ends the transfer within a few
// milliseconds, whatever the server does, a server that sends without end included.
TransferResult Transfer(const TransferTarget& target, std::string_view request,
                        const TransferBounds& bounds, const std::stop_token& stop = {});

}  // namespace quorvin
