// The engine's state machine: which request each tick sends, how an answer is carried back, and
// where each answer moves the query.
#include "query/query_engine.h"

#include <algorithm>

#include "base/host_port.h"
#include "base/log_stamp.h"
#include "base/text.h"
#include "query/halt_notice.h"
#include "query/http_answer.h"
#include "query/http_exchange.h"
#include "query/provinces.h"
#include "query/proxy.h"
#include "query/requests.h"
#include "query/result_tables.h"
#include "query/scraping.h"
#include "query/site.h"

namespace quorvin {
namespace {

// Of a page's text, a notice that keeps `characters` characters needs no more than four bytes
// for each of them and one character more, which tells that the text goes on.
std::size_t NoticeBytes(std::size_t characters) {
    return 4 * characters + 4;
}

// What the exchange's thread hands over once it has taken an answer apart: the page's texts cut
// to what the log's notices keep of them (`characters`; 0 keeps them whole), and the detail row's
// copy for the record's details. So the window's thread neither copies nor frees the megabytes of
// a long page; the rows' fields stay whole.
ScrapedAnswer Handover(ScrapedAnswer scraped, std::size_t characters) {
    const auto cut = [characters](std::string& text) {
        if (characters > 0 && text.size() > NoticeBytes(characters)) {
            text = text.substr(0, NoticeBytes(characters));
        }
    };
    if (scraped.vehicle) {
        cut(*scraped.vehicle);
    }
    if (scraped.violations) {
        for (ListedViolation& row : *scraped.violations) {
            cut(row.violation);
        }
    }
    if (scraped.detail) {
        cut(*scraped.detail);
    }
    scraped.detailKept = scraped.detailRow;
    return scraped;
}

}  // namespace

QueryEngine::QueryEngine(QueryView& view, EngineOptions options, QueryState state,
                         QueryInputs inputs)
    : m_view(view), m_options(std::move(options)), m_state(std::move(state)) {
    m_record.inputs = std::move(inputs);
}

QueryEngine::~QueryEngine() = default;

std::string QueryEngine::Stamp() const {
    return LogStamp(m_options.clock());
}

// A page's notice in the log: the stamp, "，系统提示：" and the text taken from the page, cut
// to logLineCharacters.
std::string QueryEngine::Notice(std::string_view text) const {
    std::string line = Stamp() + "，系统提示：";
    const std::size_t keep = m_options.logLineCharacters;
    if (keep == 0) {
        return line.append(text);
    }
    return Elided(line.append(text.substr(0, std::min(text.size(), NoticeBytes(keep)))), keep);
}

void QueryEngine::ResetQuery(QueryInputs inputs) {
    m_exchange.reset();
    m_record = QueryRecord{};
    m_record.inputs = std::move(inputs);
    m_answered.clear();
    m_state.DetailPaths.clear();
    m_wantedDetail = -1;
    m_selectedDetail = false;
    m_state.RequestKind = Stage::None;
    m_state.QueryStage = Stage::Portal;
    m_state.Busy = false;
    m_failedConnections = 0;
    m_retryAt = {};
    m_reached = false;
}

bool QueryEngine::SiteReached() const {
    return m_reached || (m_exchange && m_exchange->Connected());
}

// The tick.

void QueryEngine::Timer1Timer() {
    if (m_exchange) {
        std::optional<PendingExchange::Outcome> result = m_exchange->TakeResult();
        if (!result) {
            return;  // the request is still outstanding
        }
        m_exchange.reset();
        return FinishExchange(std::move(*result));
    }
    if (m_state.Busy || m_state.QueryStage == Stage::Done) {
        // Halted or over: the tick has nothing to do until the next query starts.
        if (!m_record.Ended()) {
            m_record.outcome = m_state.Busy ? QueryOutcome::Halted : QueryOutcome::Done;
        }
        return m_view.OutcomeChanged(m_record);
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
    const QueryInputs& inputs = m_record.inputs;
    m_writer.AppendLogLine(Stamp() + "：机动车" + inputs.provinceText + inputs.plate + "开始查询");
    m_state.RequestKind = Stage::Portal;
    SendRequest(m_options.hosts.portal, site::kPortalPage, PortalHeaders(m_options.hosts), {});
}

void QueryEngine::SendVehicleRequest() {
    m_state.Busy = true;
    const QueryInputs& inputs = m_record.inputs;
    if (const auto code = ProvinceCodeOf(inputs.provinceIndex); !code.empty()) {
        m_state.ProvinceCode = code;
    }
    const std::string body =
        VehicleBody(m_state.ProvinceCode, Trim(inputs.plate), Trim(inputs.engine));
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

void QueryEngine::SendRequest(const SiteHost& host, std::string_view path, std::string_view headers,
                              std::string_view body) {
    TransferTarget target = TargetFor(host);
    // A proxy takes a plain request with the whole URL on its request line; the headers stay.
    const std::string line = target.proxy && !target.tls
                                 ? "http://" + host.Authority() + std::string(path)
                                 : std::string(path);
    StartExchange(std::move(target), EncodeCp936(FrameRequest(line, headers, body)));
}

void QueryEngine::Exchange(const SiteHost& host, std::string_view request) {
    StartExchange(TargetFor(host), request);
}

TransferTarget QueryEngine::TargetFor(const SiteHost& host) const {
    TransferTarget target{host.name, host.port};
    if (m_options.site) {
        target.host = m_options.site->host;
        target.port = m_options.site->port;
    } else {
        target.proxy = ProxyFor(host, m_options.hosts.proxy, m_options.systemProxy());
    }
    target.tls = host.scheme == Scheme::Https;
    target.tlsName = host.name;
    target.caFile = m_options.hosts.caFile;
    return target;
}

void QueryEngine::StartExchange(TransferTarget target, std::string_view request) {
    m_target = std::move(target);
    m_record.host = m_target.ConnectHost();
    // An address that answered for this host (or proxy) earlier in the query is tried first.
    if (const auto answered = m_answered.find({m_target.ConnectHost(), m_target.ConnectPort()});
        answered != m_answered.end()) {
        m_target.preferred = answered->second;
    }
    m_exchange = std::make_unique<PendingExchange>(
        m_target, std::string(request),
        TransferBounds{m_options.connectBound, m_options.readBound, m_options.answerBound},
        [kind = m_state.RequestKind, plate = ExpectedPlateText(),
         keep = m_options.logLineCharacters](std::string answer) {
            return Handover(ScrapeAnswer(kind, std::move(answer), plate), keep);
        },
        [&view = m_view] { view.RequestQueryTick(); });
}

// The outcome of the request that was in flight.
void QueryEngine::FinishExchange(PendingExchange::Outcome outcome) {
    using Outcome = TransferResult::Outcome;
    TransferResult& result = outcome.transfer;
    switch (result.outcome) {
        case Outcome::NoSocket:
            return Halt({.cause = QueryHalt::Cause::NoSocket});  // with Busy on
        case Outcome::LookupFailed:
            return Halt({.cause = QueryHalt::Cause::LookupFailed});
        case Outcome::TlsFailed:
            m_reached = true;
            return Halt({.cause = QueryHalt::Cause::TlsFailed, .tls = std::move(result.tls)});
        case Outcome::ProxyRefused:
            return ProxyRefused(result.error);
        case Outcome::ConnectFailed:
            return ConnectionFailed(result.error);
        case Outcome::Answered:
            if (result.peer) {
                m_answered[{m_target.ConnectHost(), m_target.ConnectPort()}] = *result.peer;
            }
            m_reached = true;
            m_failedConnections = 0;
            m_retryAt = {};
            if (m_record.outcome != QueryOutcome::Running) {
                m_writer.SetOutcome(QueryOutcome::Running);
            }
            outcome.answer.end = result.end;
            return HandleScraped(std::move(outcome.answer));
    }
}

// The query starts over, once the spacing of retries allows.
void QueryEngine::ConnectionFailed(int error) {
    LogFailedConnection(error);
    m_state.Busy = false;
    // A detail the user selected is asked for again; the query itself starts over.
    if (!m_selectedDetail) {
        m_state.QueryStage = Stage::Portal;
    }
    ++m_failedConnections;
    m_retryAt = m_options.pacingClock() + RetryDelay(m_failedConnections);
    m_writer.SetOutcome(QueryOutcome::Connecting);
}

void QueryEngine::LogFailedConnection(int error) {
    m_writer.AppendLogLine(Stamp() + "，连接网站失败:" + std::to_string(error));
}

// The proxy answered the tunnel's request with an error: logged as a failed connection with its
// status code as the number. A refusal of the client's own (4xx: not allowed, or credentials
// wanted) comes again at every attempt, and halts the query; one that the proxy could not carry
// further (5xx: the site unreachable from it) is a failed connection like any other.
void QueryEngine::ProxyRefused(int status) {
    if (status >= 500 || status < 400) {
        return ConnectionFailed(status);
    }
    LogFailedConnection(status);
    QueryHalt halt;
    halt.cause = QueryHalt::Cause::ProxyRefused;
    halt.proxy = Authority(m_target.proxy->host, m_target.proxy->port, 0);
    halt.proxyStatus = status;
    Halt(std::move(halt));
}

// The answers: which page each holds, what is taken from it, where the query goes.

void QueryEngine::HandleResponse(std::string_view answer) {
    HandleScraped(
        Handover(ScrapeAnswer(m_state.RequestKind, std::string(answer), ExpectedPlateText()),
                 m_options.logLineCharacters));
}

// The plate as the site prints it, which the vehicle page is looked for by: as it was sent
// (trimmed), and upper-cased.
std::string QueryEngine::ExpectedPlateText() const {
    const QueryInputs& inputs = m_record.inputs;
    return inputs.provinceText + AsciiUpper(Trim(inputs.plate));
}

// An error while a page's rows are shown halts the query with it, and goes on to the caller.
void QueryEngine::HandleScraped(ScrapedAnswer answer) {
    try {
        HandlePage(answer);
    } catch (const std::exception& error) {
        Halt({.cause = QueryHalt::Cause::Error, .error = error.what()});
        throw;
    }
}

void QueryEngine::HandlePage(ScrapedAnswer& answer) {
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

// The rows take the fields that were split on the exchange's thread; the notices are the cleaned
// texts.
void QueryEngine::HandleVehiclePage(ScrapedAnswer& answer) {
    m_state.PlateText = ExpectedPlateText();
    if (!answer.vehicle) {
        return HaltAtPage(answer);
    }
    const bool unprocessed =
        ShowVehicle(m_writer, m_state.PlateText, std::move(answer.vehicleFields));
    m_writer.AppendLogLine(Notice(*answer.vehicle));
    if (!unprocessed) {
        EndQuery();
        return;
    }
    m_state.VehicleFormFields = answer.hidden;
    m_state.SessionCookie = answer.cookie;
    m_state.Busy = false;
    m_state.QueryStage = Stage::ViolationList;
}

void QueryEngine::HandleViolationList(ScrapedAnswer& answer) {
    if (!answer.violations) {
        return HaltAtPage(answer);
    }
    const std::vector<ListedViolation>& list = *answer.violations;
    m_state.DetailPaths.clear();
    for (const ListedViolation& row : list) {
        m_state.DetailPaths.push_back(row.detailPath);
    }
    m_state.DetailPath = m_state.DetailPaths.front();
    m_wantedDetail = 0;
    m_selectedDetail = false;
    m_writer.KeepDetails(list.size());
    // Each row is logged and shown in turn: one with too few fields stops the list there.
    for (std::size_t row = 0; row < list.size(); ++row) {
        m_writer.AppendLogLine(Notice(list[row].violation));
        ShowViolation(m_writer, std::move(answer.violationFields[row]));
    }
    m_state.Busy = false;
    m_state.QueryStage = Stage::ViolationDetail;
}

void QueryEngine::HandleViolationDetail(ScrapedAnswer& answer) {
    if (!answer.detail) {
        return HaltAtPage(answer);
    }
    m_writer.AppendLogLine(Notice(*answer.detail));
    m_writer.ClearRows(ResultTable::ViolationDetail);
    ShowDetailRow(m_writer, std::move(answer.detailRow));
    m_writer.KeepDetailOf(m_wantedDetail, std::move(answer.detailKept));
    EndQuery();
}

bool QueryEngine::SelectViolation(int index) {
    const std::vector<std::string>& paths = m_state.DetailPaths;
    const bool listRead =
        m_state.QueryStage == Stage::ViolationDetail || m_state.QueryStage == Stage::Done;
    if (!listRead || index < 0 || static_cast<size_t>(index) >= paths.size() ||
        paths[static_cast<size_t>(index)].empty() ||
        (index == m_wantedDetail && m_record.outcome != QueryOutcome::Halted)) {
        return false;
    }
    m_exchange.reset();  // a detail still on its way is no longer wanted
    m_wantedDetail = index;
    m_selectedDetail = true;
    m_state.DetailPath = paths[static_cast<size_t>(index)];
    m_state.QueryStage = Stage::ViolationDetail;
    m_state.Busy = false;
    m_writer.ClearRows(ResultTable::ViolationDetail);
    if (m_record.outcome != QueryOutcome::Running) {
        m_writer.SetOutcome(QueryOutcome::Running);
    }
    return true;
}

// The query is over: nothing is left for the tick to do.
void QueryEngine::EndQuery() {
    m_state.Busy = false;
    m_state.QueryStage = Stage::Done;
    m_writer.SetOutcome(QueryOutcome::Done);
}

// The page `answer` holds is not the one its request asked for.
void QueryEngine::HaltAtPage(const ScrapedAnswer& answer) {
    QueryHalt halt{.cause = QueryHalt::Cause::PageNotRecognised,
                   .statusLine = answer.statusLine,
                   .location = answer.location};
    halt.answerEnd = answer.end;
    Halt(std::move(halt));
}

// The query can go no further until the next one: Busy stays on. Unless the error box says why,
// the log's last line does.
void QueryEngine::Halt(QueryHalt halt) {
    halt.stage = m_state.RequestKind;
    if (halt.cause == QueryHalt::Cause::TlsFailed) {
        halt.tlsName = m_target.tlsName;
    }
    if (const std::string reason = HaltReasonText(halt, m_record.host); !reason.empty()) {
        m_writer.AppendLogLine(Stamp() + std::string(kHaltMark) + reason);
    }
    m_writer.SetOutcome(QueryOutcome::Halted, std::move(halt));
}

}  // namespace quorvin
