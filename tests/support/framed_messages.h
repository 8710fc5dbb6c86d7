// Messages over a loopback connection between a test program and a helper process: each is its
// length in decimal digits, a line break, and its bytes, so that any bytes (a whole HTTP request)
// cross unchanged. Every wait is bounded.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/loopback_socket.h"

namespace quorvin::testing::framed {

// Sends `message`; throws std::runtime_error when the peer has gone.
void Send(loopback::Socket s, std::string_view message);

// The next message, or nothing when the peer has closed the connection, sent something that is
// no message, or nothing came within `bound`.
std::optional<std::string> Receive(loopback::Socket s, std::chrono::milliseconds bound);

}  // namespace quorvin::testing::framed
