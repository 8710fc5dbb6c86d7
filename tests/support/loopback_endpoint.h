// The loopback addresses as the socket seam names them, to give the connection algorithm a list
// of addresses of the test's own choosing, and to tell which of them answered.
#pragma once

#include <ostream>

#include "base/platform/socket.h"
#include "tests/support/loopback_socket.h"

namespace quorvin::testing {

// 127.0.0.1 or ::1, with `port`.
inline platform::Endpoint LoopbackEndpoint(loopback::Family family, int port) {
    platform::Endpoint endpoint;
    if (family == loopback::Family::V6) {
        endpoint.family = platform::Endpoint::Family::V6;
        endpoint.address[15] = 1;
    } else {
        endpoint.address = {127, 0, 0, 1};
    }
    endpoint.port = static_cast<std::uint16_t>(port);
    return endpoint;
}

}  // namespace quorvin::testing

namespace quorvin::platform {

// How a test's message shows an address: "127.0.0.1 port 80", "v6 0:0:0:0:0:0:0:1 port 80".
inline void PrintTo(const Endpoint& endpoint, std::ostream* out) {
    const auto& bytes = endpoint.address;
    if (endpoint.family == Endpoint::Family::V4) {
        *out << +bytes[0] << '.' << +bytes[1] << '.' << +bytes[2] << '.' << +bytes[3];
    } else {
        *out << "v6 " << std::hex;
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            *out << (i == 0 ? "" : ":") << (bytes[i] << 8 | bytes[i + 1]);
        }
        *out << std::dec;
    }
    *out << " port " << endpoint.port;
}

}  // namespace quorvin::platform
