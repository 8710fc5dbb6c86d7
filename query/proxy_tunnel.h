// The CONNECT exchange that opens a tunnel through an HTTP proxy, over a connected socket.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/platform/socket.h"

namespace quorvin {

struct TunnelOutcome {
    enum class Kind {
        Open,        // the proxy answered 2xx: the socket now reaches the host
        Refused,     // the proxy answered otherwise: `status` is its code, 0 when it gave none
        Unanswered,  // no answer came: the deadline passed, a stop was asked for or a receive
                     // failed
    };
    Kind kind = Kind::Open;
    int status = 0;
};

// The request that asks a proxy for a tunnel to `authority` ("HOST:PORT", an IPv6 address in
// brackets): "CONNECT authority HTTP/1.1", then "Host: authority" and an empty line.
std::string ConnectRequest(std::string_view authority);

// Sends the CONNECT request for `authority` and reads the proxy's answer up to the empty line
// that ends its head, byte by byte so that nothing after it is taken from the socket, at most
// 16 KiB of it, within `deadline`. A proxy that closes or sends more head than that refuses.
TunnelOutcome OpenTunnel(platform::TcpSocket& socket, std::string_view authority,
                         platform::Deadline deadline, const std::stop_token& stop);

}  // namespace quorvin
