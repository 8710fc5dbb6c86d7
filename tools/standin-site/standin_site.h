// The stand-in for the authority's violation-query site: the portal page, the vehicle lookup,
// the violation list and the detail pages, in code page 936, on 127.0.0.1 only.
#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>

#include "tools/standin-site/huge_cells.h"
#include "tools/standin-site/session_store.h"
#include "tools/standin-site/site_options.h"

namespace quorvin::standin {

class StandinSite {
public:
    // Requests are logged on `log`, one line each; `options` say how the pages go out; with
    // `tls` files the site is served over https. Throws std::runtime_error when they cannot be
    // loaded.
    explicit StandinSite(std::ostream& log, SiteOptions options = {}, const TlsFiles& tls = {});

    // Binds 127.0.0.1:`port`; 0 picks a free port. Returns the bound port, or -1. Connections
    // made after this queue until Serve runs.
    int Bind(int port);
    // Answers requests until Stop; blocks, so it runs on a thread of its own. False when it
    // could not serve (not bound).
    bool Serve();
    // Waits, at most `bound`, until Serve answers requests; false when it did not in time.
    bool WaitUntilServing(std::chrono::milliseconds bound) const;
    // Ends Serve once it has started (see WaitUntilServing); safe from any thread.
    void Stop();

private:
    void AddRoutes();
    // Sends `page` (UTF-8, LF line ends) as the site does: CR LF, code page 936, chunked when the
    // options say so.
    void Answer(httplib::Response& response, std::string_view page) const;
    void Preview(const httplib::Request& request, httplib::Response& response);
    void Result(const httplib::Request& request, httplib::Response& response);
    void Detail(const httplib::Request& request, httplib::Response& response);
    // `vehicle` as its pages show it: with huge cells, kept in `huge`, when the options say so.
    const Vehicle& Shown(const Vehicle& vehicle, std::optional<HugeCellVehicle>& huge) const;
    // The vehicle of the request's session cookie; null outside a valid session.
    const Vehicle* SessionVehicle(const httplib::Request& request) const;
    void LogRequest(const httplib::Request& request, const httplib::Response& response);

    std::ostream& m_log;
    const SiteOptions m_options;
    std::mutex m_logMutex;
    SessionStore m_sessions;
    std::unique_ptr<httplib::Server> m_server;  // an httplib::SSLServer for https
};

}  // namespace quorvin::standin
