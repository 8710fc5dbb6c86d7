// What POSIX sockets and Windows Sockets have in common: the BSD socket addresses and the name
// lookup through getaddrinfo, written once over the system's own headers.
#include "base/platform/socket_address.h"

#include <cstring>
#include <optional>

namespace quorvin::platform {
namespace {

// The address in a socket address that a lookup gave, with `port`; nothing for a family other
// than IPv4 and IPv6.
std::optional<Endpoint> EndpointOf(const sockaddr* address, std::uint16_t port) {
    Endpoint endpoint;
    endpoint.port = port;
    if (address == nullptr) {
        return std::nullopt;
    }
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        std::memcpy(endpoint.address.data(), &v4->sin_addr, sizeof v4->sin_addr);
        return endpoint;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        endpoint.family = Endpoint::Family::V6;
        std::memcpy(endpoint.address.data(), &v6->sin6_addr, sizeof v6->sin6_addr);
        endpoint.scope = v6->sin6_scope_id;
        return endpoint;
    }
    return std::nullopt;
}

}  // namespace

int SystemFamily(Endpoint::Family family) {
    return family == Endpoint::Family::V6 ? AF_INET6 : AF_INET;
}

SocketAddress SocketAddressOf(const Endpoint& endpoint) {
    SocketAddress socket;
    if (endpoint.family == Endpoint::Family::V6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&socket.storage);
        v6->sin6_family = AF_INET6;
        std::memcpy(&v6->sin6_addr, endpoint.address.data(), sizeof v6->sin6_addr);
        v6->sin6_port = htons(endpoint.port);
        v6->sin6_scope_id = endpoint.scope;
        socket.length = sizeof *v6;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&socket.storage);
        v4->sin_family = AF_INET;
        std::memcpy(&v4->sin_addr, endpoint.address.data(), sizeof v4->sin_addr);
        v4->sin_port = htons(endpoint.port);
        socket.length = sizeof *v4;
    }
    return socket;
}

std::vector<Endpoint> LookUpAddresses(const std::string& host, int port) {
    const SocketLayer layer;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (!layer.Started() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) {
        return {};
    }
    std::vector<Endpoint> addresses;
    for (const addrinfo* each = found; each != nullptr; each = each->ai_next) {
        if (const auto endpoint = EndpointOf(each->ai_addr, static_cast<std::uint16_t>(port))) {
            addresses.push_back(*endpoint);
        }
    }
    ::freeaddrinfo(found);
    return addresses;
}

}  // namespace quorvin::platform
