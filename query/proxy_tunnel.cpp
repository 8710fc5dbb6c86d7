#include "query/proxy_tunnel.h"

#include "query/http_answer.h"

namespace quorvin {
namespace {

constexpr std::size_t kLongestHead = 16 * 1024;

bool HeadEnds(std::string_view head) {
    // Asked after each byte received, so looking at the end of the head suffices.
    return head.ends_with("\r\n\r\n") || head.ends_with("\n\n");
}

}  // namespace

std::string ConnectRequest(std::string_view authority) {
    std::string request = "CONNECT ";
    request.append(authority).append(" HTTP/1.1\r\nHost: ").append(authority).append("\r\n\r\n");
    return request;
}

TunnelOutcome OpenTunnel(platform::TcpSocket& socket, std::string_view authority,
                         platform::Deadline deadline, const std::stop_token& stop) {
    using Kind = TunnelOutcome::Kind;
    socket.SendAll(ConnectRequest(authority), deadline, stop);
    std::string head;
    while (!HeadEnds(head) && head.size() < kLongestHead) {
        char byte = 0;
        const std::ptrdiff_t got = socket.Receive(std::span(&byte, 1), deadline, stop);
        if (got < 0) {
            return {Kind::Unanswered, 0};
        }
        if (got == 0) {
            // A close is judged by what arrived before it, so a status code already read is still
            // reported with the refusal.
            break;
        }
        head.push_back(byte);
    }
    const int status = StatusCode(head).value_or(0);
    // A 2xx code alone is not enough: a head cut short by a close or the size limit counts as
    // refused.
    if (HeadEnds(head) && status >= 200 && status < 300) {
        return {Kind::Open, status};
    }
    return {Kind::Refused, status};
}

}  // namespace quorvin
