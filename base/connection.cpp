/*
 * Turns a host name into one connected socket. ConnectTo starts the socket layer and looks the
 * name up, and only then reads the clock to set the deadline; OrderAddresses sorts what was found,
 * and ConnectFirst walks that list with one connect at a time. The deadline covers all the tries
 * together and is split anew before each, so time that one address leaves unused passes to those
 * after it. Failures come back in the Connection's outcome and error.
 */
#include "base/connection.h"

#include <algorithm>

namespace quorvin {
namespace {

using platform::Endpoint;
using Clock = std::chrono::steady_clock;

bool Holds(const std::vector<Endpoint>& addresses, const Endpoint& address) {
    return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}

// When the try of the next of `left` addresses ends: an equal share of the time left.
platform::Deadline ShareOf(platform::Deadline deadline, std::size_t left) {
    // `left` divides, so it must be at least 1. With 9 s to go and three addresses the first may
    // take 3 s; if it fails at once, the second may take about 4.5 s.
    const auto now = Clock::now();
    return deadline <= now ? deadline : now + (deadline - now) / static_cast<Clock::rep>(left);
}

}  // namespace

std::vector<Endpoint> OrderAddresses(std::span<const Endpoint> found,
                                     const std::optional<Endpoint>& preferred) {
    std::vector<Endpoint> first;  // of the family the system put first
    std::vector<Endpoint> other;
    for (const Endpoint& address : found) {
        // front() is valid here, because an empty `found` never enters the loop.
        std::vector<Endpoint>& family = address.family == found.front().family ? first : other;
        // An empty `preferred` equals no address, so it filters nothing out.
        if (address != preferred && !Holds(first, address) && !Holds(other, address)) {
            family.push_back(address);
        }
    }
    std::vector<Endpoint> ordered;
    if (preferred) {
        ordered.push_back(*preferred);
    }
    // With A, B, C in `first` and X in `other` the order is A, X, B, C: the longer family simply
    // goes on once the shorter has run out.
    for (std::size_t i = 0; i < std::max(first.size(), other.size()); ++i) {
        for (const std::vector<Endpoint>* family : {&first, &other}) {
            if (i < family->size()) {
                ordered.push_back((*family)[i]);
            }
        }
    }
    return ordered;
}

Connection ConnectFirst(std::span<const Endpoint> addresses, platform::Deadline deadline,
                        const std::stop_token& stop) {
    using Outcome = Connection::Outcome;
    Connection connection;
    for (std::size_t i = 0; i < addresses.size() && !stop.stop_requested(); ++i) {
        auto socket = std::make_unique<platform::TcpSocket>(addresses[i].family);
        if (!socket->Valid()) {
            connection.error = socket->Error();
            continue;  // NoSocket until some socket is made
        }
        connection.outcome = Outcome::ConnectFailed;
        // The count includes the address being tried, so it never reaches 0.
        connection.error =
            socket->Connect(addresses[i], ShareOf(deadline, addresses.size() - i), stop);
        if (connection.error == 0) {
            connection.outcome = Outcome::Connected;
            connection.socket = std::move(socket);
            connection.peer = addresses[i];
            return connection;
        }
    }
    // A success has returned above, so a stop replaces only the outcome of failed tries, or of
    // none.
    if (stop.stop_requested()) {
        connection.outcome = Outcome::ConnectFailed;
        connection.error = platform::kTimedOut;
    }
    return connection;
}

Connection ConnectTo(const std::string& host, int port, const std::optional<Endpoint>& preferred,
                     std::chrono::milliseconds bound, const std::stop_token& stop) {
    const platform::SocketLayer layer;
    if (!layer.Started()) {
        return {Connection::Outcome::NoSocket, nullptr, std::nullopt, layer.Error()};
    }
    const std::vector<Endpoint> found = platform::LookUpAddresses(host, port);
    // With a preferred address a failed lookup is not the end: that address is tried alone.
    if (found.empty() && !preferred) {
        return {Connection::Outcome::LookupFailed, nullptr, std::nullopt, 0};
    }
    const std::vector<Endpoint> addresses = OrderAddresses(found, preferred);
    return ConnectFirst(addresses, Clock::now() + bound, stop);
}

}  // namespace quorvin
