/*
 * Writes and reads length-prefixed messages on a loopback socket. Send repeats partial sends until
 * the whole frame is out. Receive takes the length byte by byte, so that it never runs into the
 * message, and then the message through ReceiveExactly, both under one deadline. After a failed
 * Receive part of a frame may be consumed, so the connection cannot be read on from there.
 */
#include "tests/support/framed_messages.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace quorvin::testing::framed {
namespace {

using Clock = std::chrono::steady_clock;

// Reads exactly `count` bytes into `into` by `deadline`; false when they did not all come.
bool ReceiveExactly(loopback::Socket s, std::string& into, size_t count,
                    Clock::time_point deadline) {
    char buffer[4096];
    while (count > 0) {
        // Worked out anew each round, so retries cannot stretch the deadline; less than 1 ms left
        // rounds down to 0 and ends the read.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !loopback::Readable(s, left)) {
            return false;
        }
        const std::ptrdiff_t got = loopback::Receive(s, buffer, std::min(count, sizeof buffer));
        if (got < 0 && loopback::WouldBlock()) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        into.append(buffer, static_cast<size_t>(got));
        count -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

void Send(loopback::Socket s, std::string_view message) {
    std::string bytes = std::to_string(message.size()) + "\n";
    bytes += message;
    // The 5 s wait applies to each stall, not to the message as a whole.
    for (std::string_view rest = bytes; !rest.empty();) {
        const std::ptrdiff_t sent = loopback::Send(s, rest);
        if (sent > 0) {
            rest.remove_prefix(static_cast<size_t>(sent));
        } else if (!(sent < 0 && loopback::WouldBlock() &&
                     loopback::Writable(s, std::chrono::seconds(5)))) {
            throw std::runtime_error("the helper's connection has gone");
        }
    }
}

std::optional<std::string> Receive(loopback::Socket s, std::chrono::milliseconds bound) {
    const auto deadline = Clock::now() + bound;
    std::string length;
    for (;;) {
        std::string digit;
        // A length has at most 12 digits: a 13th ends the read before another byte is taken.
        if (length.size() > 12 || !ReceiveExactly(s, digit, 1, deadline)) {
            return std::nullopt;
        }
        if (digit == "\n") {
            break;
        }
        if (!std::isdigit(static_cast<unsigned char>(digit[0]))) {
            return std::nullopt;
        }
        length += digit;
    }
    std::string message;
    // A lone line break is no message, but "0" and a line break is an empty one.
    if (length.empty() || !ReceiveExactly(s, message, std::stoul(length), deadline)) {
        return std::nullopt;
    }
    return message;
}

}  // namespace quorvin::testing::framed
