// An Endpoint as the system's socket calls take it, for the seam's own files.
#pragma once

#include "base/platform/socket.h"
#include "base/platform/system_sockets.h"

namespace quorvin::platform {

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

// The system's address family (AF_INET, AF_INET6).
int SystemFamily(Endpoint::Family family);

SocketAddress SocketAddressOf(const Endpoint& endpoint);

}  // namespace quorvin::platform
