#include "query/http_exchange.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/platform/socket.h"
#include "base/text.h"

namespace quorvin {

std::string FrameRequest(std::string_view path, std::string_view headers, std::string_view body) {
    std::string request = body.empty() ? "GET " : "POST ";
    request.append(path).append(" HTTP/1.1\r\n").append(headers).append("\r\n");
    if (!Trim(body).empty()) {
        request.append(body);
    }
    return request;
}

TransferResult Transfer(const std::string& host, int port, std::string_view request,
                        const TransferBounds& bounds, const std::stop_token& stop) {
    using Outcome = TransferResult::Outcome;
    using Clock = std::chrono::steady_clock;
    TransferResult result;
    platform::TcpSocket socket;
    if (!socket.Valid()) {
        result.outcome = Outcome::NoSocket;
        return result;
    }
    const auto peer = socket.LookUp(host, port);
    if (!peer) {
        result.outcome = Outcome::LookupFailed;
        return result;
    }
    if (const int error = socket.Connect(*peer, Clock::now() + bounds.connect, stop); error != 0) {
        result.outcome = Outcome::ConnectFailed;
        result.error = error;
        return result;
    }
    const auto deadline = Clock::now() + bounds.read;
    socket.SendAll(request, deadline, stop);
    std::array<char, 1024> piece;
    // The stop is looked at between every two reads: a site that sends without end keeps bytes
    // waiting, so the reading never has to wait, and must still end as soon as it is abandoned.
    while (result.answer.size() < bounds.answerBytes && !stop.stop_requested()) {
        const size_t room = std::min(piece.size(), bounds.answerBytes - result.answer.size());
        const auto got = socket.Receive(std::span(piece.data(), room), deadline, stop);
        if (got <= 0) {
            break;
        }
        result.answer.append(piece.data(), static_cast<size_t>(got));
    }
    return result;
}

}  // namespace quorvin
