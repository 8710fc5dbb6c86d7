// The query engine: runs one query against the site at a time, one request per tick of the
// query view's 10 ms tick, and shows what it finds through the query view.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "query_state.h"
#include "query_view.h"

namespace quorvin {

// Where every connection goes instead of the site's own hosts (the stand-in site, tests).
struct SiteAddress {
    std::string host;
    int port = 0;
};

// "HOST:PORT" with a port of 1 to 65535; nothing for any other text.
std::optional<SiteAddress> ParseSiteAddress(std::string_view text);

struct EngineOptions {
    // Longest wait for a connection; expiry counts as a failed connection.
    std::chrono::milliseconds connectBound{10'000};
    // Longest time for sending a request and reading its whole answer; expiry ends the reading.
    std::chrono::milliseconds readBound{60'000};
    // Sends every connection here, request bytes unchanged, without looking up the site's names.
    std::optional<SiteAddress> site;
    // The clock of the log stamps.
    std::function<std::chrono::system_clock::time_point()> clock = std::chrono::system_clock::now;

    // The defaults, with `site` from QUORVIN_SITE; an unparsable value is reported once on
    // standard error and ignored.
    static EngineOptions FromEnvironment();
};

class QueryEngine {
public:
    explicit QueryEngine(QueryView& view, EngineOptions options = {});

    // Back to the first stage: RequestKind None, QueryStage Portal, Busy off. Texts are kept.
    void ResetQuery();
    // The query tick: sends the current stage's request unless Busy or the query is over.
    void Timer1Timer();

    // Frames an HTTP/1.1 request from its pieces (all UTF-8; every header line already ends
    // with CR LF) and runs Exchange. A non-empty body makes it a POST.
    void SendRequest(std::string_view host, std::string_view path, std::string_view headers,
                     std::string_view body);
    // Carries the framed request (code page 936 bytes) to port 80 of `host`, reads the answer
    // to the server's close and hands it to HandleResponse. A failed connection is logged and
    // sends the query back to its first stage; a failed socket or lookup halts it.
    void Exchange(std::string_view host, std::string_view request);
    // Takes a whole answer (UTF-8) apart according to RequestKind and moves the query on.
    // Throws ListIndexError when a scraped text has too few fields; the query then halts.
    void HandleResponse(std::string_view answer);

    const QueryState& State() const { return m_state; }
    QueryState& State() { return m_state; }

private:
    std::string Stamp() const;
    void SendPortalRequest();
    void SendVehicleRequest();
    void SendViolationListRequest();
    void SendViolationDetailRequest();
    void HandleVehiclePage(std::string_view answer);
    void HandleViolationList(std::string_view answer);
    void HandleViolationDetail(std::string_view answer);
    void EndQuery();

    QueryView& m_view;
    EngineOptions m_options;
    QueryState m_state;
};

}  // namespace quorvin
