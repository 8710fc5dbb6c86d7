#include "tools/standin-site/standin_site.h"

#include <sys/socket.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/text.h"
#include "query/site.h"
#include "tools/standin-site/chunk_ends.h"
#include "tools/standin-site/pages.h"
#include "tools/standin-site/request_fields.h"

namespace quorvin::standin {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kContentType = "text/html; charset=GBK";

// A route pattern (a regular expression) that matches exactly `path`.
std::string Route(std::string_view path) {
    // An unescaped "." would match any character, so "a.jsp" becomes "a\.jsp". Other characters
    // pass unchanged, so a path with further regex characters would need more escaping.
    std::string pattern;
    for (const char c : path) {
        if (c == '.') {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern;
}

// Held without attributes because a client sends back just the name and value, and HasCookie
// compares the whole part.
constexpr const char* kRouteCookie = "LBROUTE=node1";

// The header names of `response` in lower case, their values and order kept.
void LowerCaseHeaderNames(httplib::Response& response) {
    // Keys of a map cannot be renamed in place, hence the copy. Headers can hold a name twice, so
    // both Set-Cookie headers survive.
    httplib::Headers lower;
    for (const auto& [name, value] : response.headers) {
        lower.emplace(AsciiLower(name), value);
    }
    response.headers = std::move(lower);
}

// Sends `wire` in chunks that end at ChunkEnds, then the last chunk.
void SendChunked(httplib::Response& response, std::string wire) {
    // Must run before `wire` is moved into the provider below. The ends must ascend, as each
    // length is an unsigned end - from. With ends 4 and 9 in 12 bytes, the chunks are 0-4, 4-9 and
    // 9-12; the added size covers the tail.
    std::vector<size_t> ends = ChunkEnds(wire);
    ends.push_back(wire.size());
    response.set_chunked_content_provider(
        kContentType,
        [wire = std::move(wire), ends = std::move(ends)](size_t, httplib::DataSink& sink) {
            size_t from = 0;
            for (const size_t end : ends) {
                if (!sink.write(wire.data() + from, end - from)) {
                    return false;
                }
                from = end;
            }
            sink.done();
            return true;
        });
}

// A plain server, or one that serves https with `tls`.
std::unique_ptr<httplib::Server> MakeServer(const TlsFiles& tls) {
    if (tls.certificate.empty()) {
        return std::make_unique<httplib::Server>();
    }
    auto server = std::make_unique<httplib::SSLServer>(tls.certificate.c_str(), tls.key.c_str());
    // The SSLServer constructor does not throw on files it cannot load, so the failure is turned
    // into an exception here.
    if (!server->is_valid()) {
        throw std::runtime_error("cannot serve https with " + tls.certificate + " and " + tls.key);
    }
    return server;
}

}  // namespace

void StandinSite::Answer(httplib::Response& response, std::string_view page) const {
    if (m_options.chunked) {
        SendChunked(response, ToWire(page));
    } else {
        response.set_content(ToWire(page), kContentType);
    }
}

StandinSite::StandinSite(std::ostream& log, SiteOptions options, const TlsFiles& tls)
    : m_log(log), m_options(options), m_server(MakeServer(tls)) {
    // One answer per connection: the client reads each answer up to the server's close.
    m_server->set_keep_alive_max_count(1);
    // The library's default adds SO_REUSEPORT, which would let a second site share the port.
    m_server->set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    m_server->set_logger(
        [this](const httplib::Request& request, const httplib::Response& response) {
            LogRequest(request, response);
        });
    if (m_options.lowerCaseHeaders) {
        // Runs once the library has added its own headers, just before they go out.
        m_server->set_post_routing_handler(
            [](const httplib::Request&, httplib::Response& response) {
                LowerCaseHeaderNames(response);
            });
    }
    if (m_options.answerDelay.count() > 0) {
        // Before any route: every answer waits, each on its own connection's thread.
        m_server->set_pre_routing_handler(
            [delay = m_options.answerDelay](const httplib::Request&, httplib::Response&) {
                std::this_thread::sleep_for(delay);
                return httplib::Server::HandlerResponse::Unhandled;
            });
    }
    AddRoutes();
}

void StandinSite::AddRoutes() {
    m_server->Get(Route(site::kPortalPage),
                  [this](const httplib::Request&, httplib::Response& response) {
                      Answer(response, PortalPage());
                  });
    m_server->Post(Route(site::kPreviewPage),
                   [this](const httplib::Request& request, httplib::Response& response) {
                       Preview(request, response);
                   });
    m_server->Post(Route(site::kResultPage),
                   [this](const httplib::Request& request, httplib::Response& response) {
                       Result(request, response);
                   });
    // The pattern is matched against the path without its query, so "?id=..." does not prevent a
    // match.
    m_server->Get(Route(std::string(site::kServicePath) + std::string(kDetailPageName)),
                  [this](const httplib::Request& request, httplib::Response& response) {
                      Detail(request, response);
                  });
}

int StandinSite::Bind(int port) {
    if (port == 0) {
        return m_server->bind_to_any_port(kLoopback);
    }
    // bind_to_port reports only success or failure, so the requested port is returned here;
    // bind_to_any_port returns the port itself.
    return m_server->bind_to_port(kLoopback, port) ? port : -1;
}

bool StandinSite::Serve() {
    return m_server->listen_after_bind();
}

bool StandinSite::WaitUntilServing(std::chrono::milliseconds bound) const {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The state is tested before the deadline, so a zero bound still gives true when the server
    // already runs. The steady clock keeps changes of the system time out of the wait.
    while (!m_server->is_running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void StandinSite::Stop() {
    m_server->stop();
}

const Vehicle& StandinSite::Shown(const Vehicle& vehicle,
                                  std::optional<HugeCellVehicle>& huge) const {
    if (m_options.cellBytes == 0) {
        return vehicle;
    }
    return huge.emplace(vehicle, m_options.cellBytes).Get();
}

// The vehicle lookup opens a new session for the vehicle it finds.
void StandinSite::Preview(const httplib::Request& request, httplib::Response& response) {
    const FormFields form = ParseForm(request.body);
    const Vehicle* vehicle =
        FindVehicle(FormValue(form, "sf"), FormValue(form, "carno"), FormValue(form, "fdjh"));
    if (vehicle == nullptr) {
        Answer(response, NotFoundPage());
        return;
    }
    if (m_options.routeCookie) {
        response.set_header("Set-Cookie", std::string(kRouteCookie) + "; Path=/");
    }
    response.set_header("Set-Cookie", "JSESSIONID=" + m_sessions.Open(*vehicle) + "; Path=/");
    std::optional<HugeCellVehicle> huge;
    Answer(response, VehiclePage(Shown(*vehicle, huge)));
}

// The list is that of the session's vehicle, and the form must name that same vehicle.
void StandinSite::Result(const httplib::Request& request, httplib::Response& response) {
    const Vehicle* vehicle = SessionVehicle(request);
    if (vehicle == nullptr) {
        Answer(response, SessionExpiredPage());
        return;
    }
    const FormFields form = ParseForm(request.body);
    if (FindVehicle(FormValue(form, "sf"), FormValue(form, "hphm"), FormValue(form, "fdjh")) !=
        vehicle) {
        Answer(response, NotFoundPage());
        return;
    }
    std::optional<HugeCellVehicle> huge;
    Answer(response, ViolationListPage(Shown(*vehicle, huge)));
}

void StandinSite::Detail(const httplib::Request& request, httplib::Response& response) {
    const Vehicle* vehicle = SessionVehicle(request);
    if (vehicle == nullptr) {
        Answer(response, SessionExpiredPage());
        return;
    }
    std::optional<HugeCellVehicle> huge;
    const Violation* violation =
        FindViolation(Shown(*vehicle, huge), request.get_param_value("id"));
    if (violation == nullptr) {
        Answer(response, NotFoundPage());
        return;
    }
    Answer(response, DetailPage(*violation));
}

const Vehicle* StandinSite::SessionVehicle(const httplib::Request& request) const {
    const std::string cookies = request.get_header_value("Cookie");
    if (m_options.routeCookie && !HasCookie(cookies, kRouteCookie)) {
        return nullptr;  // routed to a node that does not hold the session
    }
    const std::string id = SessionIdFromCookie(cookies);
    return id.empty() ? nullptr : m_sessions.Find(id);
}

void StandinSite::LogRequest(const httplib::Request& request, const httplib::Response& response) {
    std::string line = request.method + " " + request.target;
    if (request.method == "POST") {
        // Form bodies arrive as code page 936 bytes; decoding them keeps the log in UTF-8.
        line += " " + DecodeCp936(request.body);
    }
    line += " -> " + std::to_string(response.status);
    // The line is built before locking, so the mutex covers just the write and lines from
    // different workers do not mix. std::endl flushes, so the line reaches the log's reader at
    // once.
    const std::lock_guard lock(m_logMutex);
    m_log << line << std::endl;
}

}  // namespace quorvin::standin
