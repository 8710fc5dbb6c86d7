#include "http_exchange.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>

#include "file_descriptor.h"
#include "query_engine.h"
#include "site.h"
#include "text.h"

namespace quorvin {

std::string FrameRequest(std::string_view path, std::string_view headers, std::string_view body) {
    std::string request = body.empty() ? "GET " : "POST ";
    request.append(path).append(" HTTP/1.1\r\n").append(headers).append("\r\n");
    if (!Trim(body).empty()) {
        request.append(body);
    }
    return request;
}

// The socket seam: everything below talks to POSIX sockets and nothing above does.
namespace {

using SteadyClock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, for poll: at least 0.
int MillisecondsUntil(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 24LL * 3600 * 1000));
}

// Waits until `fd` is ready for `events` or `deadline` passes; false on expiry or error.
bool WaitFor(int fd, short events, SteadyClock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, MillisecondsUntil(deadline));
        if (rc > 0) {
            return true;
        }
        if (rc == 0 || errno != EINTR) {
            return false;
        }
    }
}

bool Lookup(const std::string& host, int port, sockaddr_in& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    std::memcpy(&address, found->ai_addr, sizeof address);
    ::freeaddrinfo(found);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return true;
}

// Connects within `bound`; 0 on success, else the errno (ETIMEDOUT on expiry).
int Connect(int fd, const sockaddr_in& address, std::chrono::milliseconds bound) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return 0;
    }
    if (errno != EINPROGRESS && errno != EINTR) {
        return errno;
    }
    if (!WaitFor(fd, POLLOUT, SteadyClock::now() + bound)) {
        return ETIMEDOUT;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return errno;
    }
    return error;
}

// Sends every byte unless the peer goes away or time runs out; failures are not reported,
// as the receive that follows shows what the server made of it.
void SendAll(int fd, std::string_view bytes, SteadyClock::time_point deadline) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, POLLOUT, deadline)) {
                return;
            }
        } else {
            return;
        }
    }
}

// Reads in 1024-byte pieces until the server closes, a receive fails or time runs out.
std::string ReceiveAll(int fd, SteadyClock::time_point deadline) {
    std::string answer;
    char piece[1024];
    for (;;) {
        const ssize_t got = ::recv(fd, piece, sizeof piece, 0);
        if (got > 0) {
            answer.append(piece, static_cast<size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitFor(fd, POLLIN, deadline)) {
                break;
            }
        } else {
            break;
        }
    }
    return answer;
}

}  // namespace

int OpenSocket() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    return fd >= 0 ? fd : -1;
}

TransferResult Transfer(const std::string& host, int port, std::string_view request,
                        const TransferBounds& bounds) {
    using Outcome = TransferResult::Outcome;
    TransferResult result;
    const FileDescriptor socket(OpenSocket());
    if (socket.get() < 0) {
        result.outcome = Outcome::NoSocket;
        return result;
    }
    sockaddr_in address{};
    if (!Lookup(host, port, address)) {
        result.outcome = Outcome::LookupFailed;
        return result;
    }
    if (const int error = Connect(socket.get(), address, bounds.connect); error != 0) {
        result.outcome = Outcome::ConnectFailed;
        result.error = error;
        return result;
    }
    const auto deadline = SteadyClock::now() + bounds.read;
    SendAll(socket.get(), request, deadline);
    result.answer = ReceiveAll(socket.get(), deadline);
    return result;
}

// Where connections go.

std::optional<SiteAddress> ParseSiteAddress(std::string_view text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    const std::string_view host = text.substr(0, colon);
    const std::string_view digits = text.substr(colon + 1);
    int port = 0;
    const auto [end, error] = std::from_chars(digits.begin(), digits.end(), port);
    if (digits.empty() || error != std::errc{} || end != digits.end() || port < 1 || port > 65535 ||
        host.find(':') != std::string_view::npos) {
        return std::nullopt;
    }
    return SiteAddress{std::string(host), port};
}

EngineOptions EngineOptions::FromEnvironment() {
    EngineOptions options;
    const char* value = std::getenv("QUORVIN_SITE");
    if (value == nullptr) {
        return options;
    }
    options.site = ParseSiteAddress(value);
    if (!options.site) {
        static std::once_flag reported;
        std::call_once(reported, [value] {
            std::cerr << "quorvin: QUORVIN_SITE=\"" << value
                      << "\" is not HOST:PORT; connecting to the site itself\n";
        });
    }
    return options;
}

// The engine's side of an exchange.

void QueryEngine::SendRequest(std::string_view host, std::string_view path,
                              std::string_view headers, std::string_view body) {
    Exchange(host, EncodeCp936(FrameRequest(path, headers, body)));
}

void QueryEngine::Exchange(std::string_view host, std::string_view request) {
    using Outcome = TransferResult::Outcome;
    const SiteAddress target = m_options.site.value_or(SiteAddress{std::string(host), site::kPort});
    TransferResult result =
        Transfer(target.host, target.port, request, {m_options.connectBound, m_options.readBound});
    switch (result.outcome) {
        case Outcome::NoSocket:
        case Outcome::LookupFailed:
            return;  // the query halts with Busy on
        case Outcome::ConnectFailed:
            m_view.AppendLogLine(Stamp() + "，连接网站失败:" + std::to_string(result.error));
            m_state.Busy = false;
            m_state.QueryStage = Stage::Portal;
            return;
        case Outcome::Answered:
            break;
    }
    const std::string answer = DecodeCp936(result.answer);
    std::string().swap(result.answer);
    HandleResponse(answer);
}

}  // namespace quorvin
