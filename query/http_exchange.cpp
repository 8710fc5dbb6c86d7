#include "query/http_exchange.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/connection.h"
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

namespace {

TransferResult::Outcome OutcomeOf(Connection::Outcome connection) {
    using Outcome = TransferResult::Outcome;
    switch (connection) {
        case Connection::Outcome::Connected:
            return Outcome::Answered;
        case Connection::Outcome::NoSocket:
            return Outcome::NoSocket;
        case Connection::Outcome::LookupFailed:
            return Outcome::LookupFailed;
        case Connection::Outcome::ConnectFailed:
            break;
    }
    return Outcome::ConnectFailed;
}

}  // namespace

TransferResult Transfer(const TransferTarget& target, std::string_view request,
                        const TransferBounds& bounds, const std::stop_token& stop) {
    const Connection connection =
        ConnectTo(target.host, target.port, target.preferred, bounds.connect, stop);
    TransferResult result{OutcomeOf(connection.outcome), connection.error, {}, connection.peer};
    if (result.outcome != TransferResult::Outcome::Answered) {
        return result;
    }
    platform::TcpSocket& socket = *connection.socket;
    const auto deadline = std::chrono::steady_clock::now() + bounds.read;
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
