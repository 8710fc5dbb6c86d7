// A TCP connection to a host by name: its addresses looked up, IPv4 and IPv6 together, put in
// order and tried in turn, each within a fair share of the time, over the socket seam.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "base/platform/socket.h"

namespace quorvin {

struct Connection {
    enum class Outcome {
        Connected,      // `socket` is connected to `peer`
        NoSocket,       // no socket could be made: the socket layer did not start, or no address
        LookupFailed,   // the host name gave no address
        ConnectFailed,  // no address answered; `error` is the system's number for the last one
    };
    Outcome outcome = Outcome::NoSocket;
    std::unique_ptr<platform::TcpSocket> socket;
    std::optional<platform::Endpoint> peer;
    int error = 0;
};

// The order in which the addresses of a name are tried: `preferred` first (whether or not the
// lookup `found` it), then the others taking turns between the two families, starting with the
// family the system put first, so that a family that does not get through costs one share of the
// time, not all of it. Each address comes once.
std::vector<platform::Endpoint> OrderAddresses(std::span<const platform::Endpoint> found,
                                               const std::optional<platform::Endpoint>& preferred);

// Tries `addresses` one after another until one answers. Each gets its share of the time left
// until `deadline`, that time divided by the addresses still to try: one that never answers
// leaves the rest their time, one that refuses at once leaves them its share. A stop asked for
// through `stop` ends it within milliseconds: ConnectFailed with kTimedOut.
Connection ConnectFirst(std::span<const platform::Endpoint> addresses, platform::Deadline deadline,
                        const std::stop_token& stop);

// Looks `host` up and tries its addresses with `port` in the order of OrderAddresses, within
// `bound` from the end of the lookup, holding the socket layer across the lookup and every try.
Connection ConnectTo(const std::string& host, int port,
                     const std::optional<platform::Endpoint>& preferred,
                     std::chrono::milliseconds bound, const std::stop_token& stop);

}  // namespace quorvin
