#include "query/http_exchange.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/connection.h"
#include "base/host_port.h"
#include "base/text.h"
#include "query/http_answer.h"
#include "query/proxy_tunnel.h"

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

namespace {

// Sends the request and reads the answer over `stream` (the socket, or the TLS session over it);
// says how the reading ended.
template <typename Stream>
AnswerEnd SendAndRead(Stream& stream, std::string_view request, const TransferBounds& bounds,
                      const std::stop_token& stop, std::string& answer) {
    auto deadline = std::chrono::steady_clock::now() + bounds.read;
    stream.SendAll(request, deadline, stop);
    AnswerFraming framing;
    bool whole = false;
    std::array<char, 1024> piece;
    // The stop is looked at between every two reads: a site that sends without end keeps bytes
    // waiting, so the reading never has to wait, and must still end as soon as it is abandoned.
    while (answer.size() < bounds.answerBytes && !stop.stop_requested()) {
        const size_t room = std::min(piece.size(), bounds.answerBytes - answer.size());
        const auto got = stream.Receive(std::span(piece.data(), room), deadline, stop);
        if (got == 0 && framing.EndsWithConnection()) {
            return AnswerEnd::Whole;
        }
        if (got <= 0) {
            break;
        }
        answer.append(piece.data(), static_cast<size_t>(got));
        if (!whole && framing.Whole(answer)) {
            whole = true;
            deadline =
                std::min(deadline, std::chrono::steady_clock::now() + bounds.closeAfterWhole);
        }
    }
    if (whole) {
        return AnswerEnd::Whole;
    }
    if (answer.size() >= bounds.answerBytes) {
        return AnswerEnd::TooLong;
    }
    return std::chrono::steady_clock::now() >= deadline ? AnswerEnd::TimedOut : AnswerEnd::CutShort;
}

// Asks the proxy on `socket` for a tunnel to the target's host; false, with the outcome set,
// when it gives none.
bool Tunnel(platform::TcpSocket& socket, const TransferTarget& target, platform::Deadline deadline,
            const std::stop_token& stop, TransferResult& result) {
    const TunnelOutcome tunnel =
        OpenTunnel(socket, Authority(target.host, target.port, 0), deadline, stop);
    switch (tunnel.kind) {
        case TunnelOutcome::Kind::Open:
            return true;
        case TunnelOutcome::Kind::Refused:
            result.outcome = TransferResult::Outcome::ProxyRefused;
            result.error = tunnel.status;
            return false;
        case TunnelOutcome::Kind::Unanswered:
            break;
    }
    result.outcome = TransferResult::Outcome::ConnectFailed;
    result.error = platform::kTimedOut;
    return false;
}

}  // namespace

TransferResult Transfer(const TransferTarget& target, std::string_view request,
                        const TransferBounds& bounds, const std::stop_token& stop,
                        const std::function<void()>& connected) {
    const auto madeConnection = [&connected] {
        if (connected) {
            connected();
        }
    };
    const auto connectDeadline = std::chrono::steady_clock::now() + bounds.connect;
    const Connection connection = ConnectTo(target.ConnectHost(), target.ConnectPort(),
                                            target.preferred, bounds.connect, stop);
    TransferResult result{OutcomeOf(connection.outcome), connection.error, {}, connection.peer};
    if (result.outcome != TransferResult::Outcome::Answered) {
        return result;
    }
    platform::TcpSocket& socket = *connection.socket;
    if (!target.tls) {
        madeConnection();
        result.end = SendAndRead(socket, request, bounds, stop, result.answer);
        return result;
    }
    if (target.proxy && !Tunnel(socket, target, connectDeadline, stop, result)) {
        return result;
    }
    madeConnection();
    platform::TlsClient session(socket);
    result.tls = session.Handshake(target.tlsName, target.caFile, connectDeadline, stop);
    if (result.tls.failure != platform::TlsFailure::None) {
        result.outcome = TransferResult::Outcome::TlsFailed;
        return result;
    }
    result.end = SendAndRead(session, request, bounds, stop, result.answer);
    return result;
}

}  // namespace quorvin
