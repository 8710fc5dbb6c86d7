// The engine's state machine: which request each tick sends, how an answer is carried back, and
// where each answer moves the query.
#include "query/query_engine.h"

#include "base/log_stamp.h"
#include "base/text.h"
#include "query/http_exchange.h"
#include "query/provinces.h"
#include "query/requests.h"
#include "query/result_tables.h"
#include "query/scraping.h"
#include "query/site.h"

namespace quorvin {

QueryEngine::QueryEngine(QueryView& view, EngineOptions options, QueryState state)
    : m_view(view), m_options(std::move(options)), m_state(std::move(state)) {}

QueryEngine::~QueryEngine() = default;

std::string QueryEngine::Stamp() const {
    return LogStamp(m_options.clock());
}

void QueryEngine::ResetQuery() {
    m_exchange.reset();
    m_lastOutcome.reset();
    m_state.RequestKind = Stage::None;
    m_state.QueryStage = Stage::Portal;
    m_state.Busy = false;
    m_failedConnections = 0;
    m_retryAt = {};
}

// The tick.

void QueryEngine::Timer1Timer() {
    if (m_exchange) {
        std::optional<TransferResult> result = m_exchange->TakeResult();
        if (!result) {
            return;  // the request is still outstanding
        }
        m_exchange.reset();
        return FinishExchange(std::move(*result));
    }
    if (m_state.Busy || m_state.QueryStage == Stage::Done) {
        // Halted or over: the tick has nothing to do until the next query starts.
        return m_view.StopQueryTick();
    }
    if (m_options.pacingClock() < m_retryAt) {
        return;  // connections failed: the query starts over once its retry's time has come
    }
    switch (m_state.QueryStage) {
        case Stage::Portal:
            return SendPortalRequest();
        case Stage::Vehicle:
            return SendVehicleRequest();
        case Stage::ViolationList:
            return SendViolationListRequest();
        case Stage::ViolationDetail:
            return SendViolationDetailRequest();
        case Stage::None:
        case Stage::Done:
            return;
    }
}

void QueryEngine::SendPortalRequest() {
    m_state.Busy = true;
    m_view.AppendLogLine(Stamp() + "：机动车" + m_view.ProvinceText() + m_view.PlateText() +
                         "开始查询");
    m_state.RequestKind = Stage::Portal;
    SendRequest(m_options.hosts.portal, site::kPortalPage, PortalHeaders(m_options.hosts), {});
}

void QueryEngine::SendVehicleRequest() {
    m_state.Busy = true;
    if (const auto code = ProvinceCodeOf(m_view.ProvinceIndex()); !code.empty()) {
        m_state.ProvinceCode = code;
    }
    const std::string body =
        VehicleBody(m_state.ProvinceCode, Trim(m_view.PlateText()), Trim(m_view.EngineText()));
    const std::string headers = VehicleHeaders(m_options.hosts, EncodeCp936(body).size());
    m_state.RequestKind = Stage::Vehicle;
    SendRequest(m_options.hosts.query, site::kPreviewPage, headers, body);
}

void QueryEngine::SendViolationListRequest() {
    m_state.Busy = true;
    const std::string body = ViolationListBody(m_state.ProvinceCode, m_state.VehicleFormFields);
    const std::string headers =
        ViolationListHeaders(m_options.hosts, EncodeCp936(body).size(), m_state.SessionCookie);
    m_state.RequestKind = Stage::ViolationList;
    SendRequest(m_options.hosts.query, site::kResultPage, headers, body);
}

void QueryEngine::SendViolationDetailRequest() {
    m_state.Busy = true;
    const std::string path = std::string(site::kServicePath) + m_state.DetailPath;
    const std::string headers = ViolationDetailHeaders(m_options.hosts, m_state.SessionCookie);
    m_state.RequestKind = Stage::ViolationDetail;
    SendRequest(m_options.hosts.query, path, headers, {});
}

// The exchange.

void QueryEngine::SendRequest(std::string_view host, std::string_view path,
                              std::string_view headers, std::string_view body) {
    Exchange(host, EncodeCp936(FrameRequest(path, headers, body)));
}

void QueryEngine::Exchange(std::string_view host, std::string_view request) {
    SiteAddress target = m_options.site.value_or(SiteAddress{std::string(host), site::kPort});
    m_exchange = std::make_unique<PendingExchange>(
        std::move(target.host), target.port, std::string(request),
        TransferBounds{m_options.connectBound, m_options.readBound, m_options.answerBound},
        [&view = m_view] { view.RequestQueryTick(); });
}

// The outcome of the request that was in flight.
void QueryEngine::FinishExchange(TransferResult result) {
    using Outcome = TransferResult::Outcome;
    m_lastOutcome = result.outcome;
    switch (result.outcome) {
        case Outcome::NoSocket:
        case Outcome::LookupFailed:
            return;  // the query halts with Busy on
        case Outcome::ConnectFailed:
            m_view.AppendLogLine(Stamp() + "，连接网站失败:" + std::to_string(result.error));
            m_state.Busy = false;
            m_state.QueryStage = Stage::Portal;
            ++m_failedConnections;
            m_retryAt = m_options.pacingClock() + RetryDelay(m_failedConnections);
            return;
        case Outcome::Answered:
            m_failedConnections = 0;
            m_retryAt = {};
            return HandleResponse(result.answer);
    }
}

// The answers: which page each holds, what is taken from it, where the query goes.

void QueryEngine::HandleResponse(std::string_view answer) {
    answer = TrimRight(answer);
    switch (m_state.RequestKind) {
        case Stage::Portal:
            m_state.Busy = false;
            m_state.QueryStage = Stage::Vehicle;
            return;
        case Stage::Vehicle:
            return HandleVehiclePage(answer);
        case Stage::ViolationList:
            return HandleViolationList(answer);
        case Stage::ViolationDetail:
            return HandleViolationDetail(answer);
        case Stage::None:
        case Stage::Done:
            return;
    }
}

void QueryEngine::HandleVehiclePage(std::string_view answer) {
    // The plate is looked for as it was sent: trimmed, and upper-cased as the site prints it.
    m_state.PlateText = m_view.ProvinceText() + AsciiUpper(Trim(m_view.PlateText()));
    const auto vehicle = ScrapeVehicle(answer, m_state.PlateText);
    if (!vehicle) {
        return;
    }
    const bool unprocessed = ShowVehicle(m_view, m_state.PlateText, *vehicle);
    m_view.AppendLogLine(Stamp() + "，系统提示：" + *vehicle);
    if (!unprocessed) {
        EndQuery();
        return;
    }
    m_state.VehicleFormFields = ScrapeHiddenFormValues(answer);
    m_state.SessionCookie = ScrapeSessionCookie(answer);
    m_state.Busy = false;
    m_state.QueryStage = Stage::ViolationList;
}

void QueryEngine::HandleViolationList(std::string_view answer) {
    auto list = ScrapeViolationList(answer);
    if (!list) {
        return;
    }
    m_state.DetailPath = std::move(list->detailPath);
    m_view.AppendLogLine(Stamp() + "，系统提示：" + list->violation);
    ShowViolation(m_view, list->violation);
    m_state.Busy = false;
    m_state.QueryStage = Stage::ViolationDetail;
}

void QueryEngine::HandleViolationDetail(std::string_view answer) {
    const auto detail = ScrapeViolationDetail(answer);
    if (!detail) {
        return;
    }
    m_view.AppendLogLine(Stamp() + "，系统提示：" + *detail);
    ShowViolationDetail(m_view, *detail);
    EndQuery();
}

// The query is over: nothing is left for the tick to do, so it stops at once.
void QueryEngine::EndQuery() {
    m_state.Busy = false;
    m_state.QueryStage = Stage::Done;
    m_view.StopQueryTick();
}

}  // namespace quorvin
