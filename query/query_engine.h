// The query engine: runs one query against the site at a time, one request per tick of the
// query view's 10 ms tick. What the query took, showed and how it ended is kept in its record,
// each change told to the query view. A request is carried on a thread of its own while the
// window goes on; its answer is dealt with by a tick on the window's thread, which the engine
// asks for as soon as the answer is there.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "query/engine_options.h"
#include "query/pending_exchange.h"
#include "query/query_record.h"
#include "query/query_state.h"
#include "query/query_view.h"

namespace quorvin {

class QueryEngine {
public:
    // An engine whose query stands at `state`, taken from `inputs`: a new program's state by
    // default.
    explicit QueryEngine(QueryView& view, EngineOptions options = {}, QueryState state = {},
                         QueryInputs inputs = {});
    // Abandons the request in flight, if any: its connection closes within milliseconds.
    ~QueryEngine();
    QueryEngine(const QueryEngine&) = delete;
    QueryEngine& operator=(const QueryEngine&) = delete;

    // A new query of `inputs`, which every stage uses as they are now: back to the first stage
    // (RequestKind None, QueryStage Portal, Busy off; the state's texts are kept) and a new
    // record. A request still in flight is abandoned; its answer is never dealt with. The
    // spacing of retries after failed connections starts afresh.
    void ResetQuery(QueryInputs inputs);
    // The query tick. With a request outstanding it deals with the answer once it is there and
    // otherwise does nothing; with none, it sends the current stage's request, once the time
    // of a retry after failed connections has come (see RetryDelay). When the query can go no
    // further (over, or halted with Busy on) the record's outcome says so.
    void Timer1Timer();

    // Frames an HTTP/1.1 request from its pieces (all UTF-8; every header line already ends
    // with CR LF) and runs Exchange. A non-empty body makes it a POST.
    void SendRequest(const SiteHost& host, std::string_view path, std::string_view headers,
                     std::string_view body);
    // Starts carrying the framed request (code page 936 bytes) to `host` (port 80 unless it
    // names another; over TLS for an https host; through the proxy that ProxyFor gives) and
    // reading the answer to the server's close; the tick after it has arrived hands it to
    // HandleResponse. A failed connection, or a proxy that refuses a tunnel, is logged and sends
    // the query back to its first stage; a failed socket or lookup, or a TLS session that
    // cannot be trusted, halts it.
    void Exchange(const SiteHost& host, std::string_view request);
    // Takes a whole answer (UTF-8) apart according to RequestKind and moves the query on; an
    // answer that is not the page expected halts it. (An answer that arrives from an exchange
    // has been taken apart on the exchange's thread already; only its rows are shown here.) Throws
    // ListIndexError when a scraped text has too few fields; the query then halts with that error.
    void HandleResponse(std::string_view answer);

    // Asks for the detail of the violation at `index` of the violation table, once the list has
    // been read: unless it is the one shown or asked for already, the detail table is emptied
    // and that violation's detail request (the first's, with its own path and the session's
    // cookie) goes out at the next tick, replacing one still on its way, whose answer is then
    // never dealt with. A violation without a detail path has none to ask for. True when a
    // request is to go out: the tick must run. A failed connection asks for it again.
    bool SelectViolation(int index);

    // The site's names for the requests sent from now on (EngineOptions::hosts).
    void SetSiteHosts(SiteHosts hosts) { m_options.hosts = std::move(hosts); }

    // Whether the site (or the proxy on the way) has taken a connection of this query: one of its
    // exchanges was answered, or the one in flight has connected. A site that never did could
    // not be reached; one that did and then gave no answer stopped answering.
    bool SiteReached() const;

    const QueryState& State() const { return m_state; }
    const QueryRecord& Record() const { return m_record; }
    // The record handed over, for a caller that is done with the query and reports it: no copy
    // of a record of megabytes is made. The engine's own record is empty afterwards.
    QueryRecord TakeRecord() { return std::exchange(m_record, QueryRecord{}); }

private:
    std::string Stamp() const;
    std::string Notice(std::string_view text) const;
    void SendPortalRequest();
    void SendVehicleRequest();
    void SendViolationListRequest();
    void SendViolationDetailRequest();
    std::string ExpectedPlateText() const;
    void HandleScraped(ScrapedAnswer answer);
    void HandlePage(ScrapedAnswer& answer);
    void HandleVehiclePage(ScrapedAnswer& answer);
    void HandleViolationList(ScrapedAnswer& answer);
    void HandleViolationDetail(ScrapedAnswer& answer);
    void EndQuery();
    void HaltAtPage(const ScrapedAnswer& answer);
    void Halt(QueryHalt halt);
    // Where a request to `host` goes: QUORVIN_SITE's address directly, or the host itself,
    // through the proxy the user or the system names for it.
    TransferTarget TargetFor(const SiteHost& host) const;
    void StartExchange(TransferTarget target, std::string_view request);
    void FinishExchange(PendingExchange::Outcome outcome);
    void ConnectionFailed(int error);
    void LogFailedConnection(int error);
    void ProxyRefused(int status);

    QueryView& m_view;
    EngineOptions m_options;
    QueryState m_state;
    QueryRecord m_record;
    RecordWriter m_writer{m_record, m_view};
    std::unique_ptr<PendingExchange> m_exchange;  // the request in flight, if any
    TransferTarget m_target;                      // where it went
    int m_wantedDetail = -1;        // the violation whose detail the detail stage asks for
    bool m_selectedDetail = false;  // asked for by SelectViolation, not by the query itself
    // For each host (or proxy) and port connected to, the address that answered last in this
    // query.
    std::map<std::pair<std::string, int>, platform::Endpoint> m_answered;
    bool m_reached = false;       // an exchange of this query connected
    int m_failedConnections = 0;  // in a row, since the last connection made or the last reset
    std::chrono::steady_clock::time_point m_retryAt{};  // no attempt before this
};

}  // namespace quorvin
