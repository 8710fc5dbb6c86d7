/*
 * Builds the requests of a query and sends them one at a time. On each tick Timer1Timer picks the
 * send function for m_state.QueryStage, unless Busy says a request is still out. That function
 * sets Busy, builds body and header lines, records RequestKind and calls SendRequest. The later
 * stages rely on what earlier ones left in m_state: the province code, the hidden form values, the
 * session cookie and the detail path.
 */
#include "sequencer.h"

#include <array>

#include "query_engine.h"
#include "site.h"
#include "text.h"

namespace quorvin {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// The header lines the requests are made of, without their CR LF.
constexpr std::string_view kAcceptAll =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";
constexpr std::string_view kAcceptAny = "Accept: */*";
constexpr std::string_view kLanguage = "Accept-Language: zh-cn";
// This makes the portal request conditional, so a server may answer it with status 304 and no
// page.
constexpr std::string_view kIfModified =
    "If-Modified-Since: Wed, 10 Jun 2009 05:18:43 GMT; length=8358";
constexpr std::string_view kAgent =
    "User-Agent:Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; CIBA; .NET CLR "
    "1.1.4322; .NET CLR 2.0.50727)";
constexpr std::string_view kFormType = "Content-Type: application/x-www-form-urlencoded";
constexpr std::string_view kClose = "Connection: Close";
constexpr std::string_view kNoCache = "Cache-Control: no-cache";

// Parts that are not given are empty. The parts must hold no line break themselves, since it would
// begin another header line.
std::string Line(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    std::string line;
    line.reserve(a.size() + b.size() + c.size() + kCrLf.size());
    line.append(a).append(b).append(c).append(kCrLf);
    return line;
}

std::string HostPortal() {
    return Line("Host: ", site::kPortalHost);
}
std::string HostQuery() {
    return Line("Host: ", site::kQueryHost);
}
std::string RefererPortal() {
    return Line("Referer: http://", site::kPortalHost, site::kPortalPage);
}
std::string RefererPreview() {
    return Line("Referer: http://", site::kQueryHost, site::kPreviewPage);
}
std::string Length(size_t bytes) {
    return Line("Content-Length: ", std::to_string(bytes));
}
// An empty cookie still gives a "Cookie: " line.
std::string Cookie(std::string_view cookie) {
    return Line("Cookie: ", cookie);
}

// The position is the index the view's ProvinceIndex reports, so this order has to match the
// view's list of provinces.
constexpr std::array<std::string_view, 32> kProvinceCodes = {
    "11", "12", "13", "14", "15", "21", "22", "23", "31", "32", "33", "34", "35", "36", "37", "41",
    "42", "43", "44", "45", "46", "50", "51", "52", "53", "54", "61", "62", "63", "64", "65", "71",
};

}  // namespace

std::string_view ProvinceCodeOf(int index) {
    // The sign is tested before the cast, which would turn -1 into a huge index. Index 5 gives
    // "21", 31 gives "71", and -1 or 32 gives an empty view.
    if (index < 0 || index >= static_cast<int>(kProvinceCodes.size())) {
        return {};
    }
    return kProvinceCodes[static_cast<size_t>(index)];
}

// The header functions end with their last line's CR LF and do not add the empty line that closes
// an HTTP header section.
std::string PortalHeaders() {
    return Line(kAcceptAll) + Line(kLanguage) + Line(kIfModified) + Line(kAgent) + HostPortal() +
           Line(kClose);
}

std::string VehicleHeaders(size_t bodyBytes) {
    return Line(kAcceptAny) + Line(kLanguage) + RefererPortal() + Line(kFormType) + Line(kAgent) +
           HostQuery() + Length(bodyBytes) + Line(kClose) + Line(kNoCache);
}

std::string ViolationListHeaders(size_t bodyBytes, std::string_view cookie) {
    return Line(kAcceptAll) + Line(kLanguage) + RefererPreview() + Line(kFormType) + Line(kAgent) +
           HostQuery() + Length(bodyBytes) + Line(kClose) + Line(kNoCache) + Cookie(cookie);
}

// The detail request has no body, so it carries neither Content-Type nor Content-Length.
std::string ViolationDetailHeaders(std::string_view cookie) {
    return Line(kAcceptAny) + Line(kLanguage) + Line(kAgent) + HostQuery() + Line(kClose) +
           Cookie(cookie);
}

std::string VehicleBody(std::string_view provinceCode, std::string_view plate,
                        std::string_view engine) {
    std::string body = "sf=";
    // Province "11", plate "A12345" and engine "678" give "sf=11&carno=A12345&fdjh=678".
    body.append(provinceCode).append("&carno=").append(plate).append("&fdjh=").append(engine);
    return body;
}

std::string ViolationListBody(std::string_view provinceCode, const HiddenFormValues& values) {
    std::string body = "sf=";
    body.append(provinceCode)
        .append("&fdjh=")
        .append(values.fdjh)
        .append("&hpzl=")
        .append(values.hpzl)
        .append("&hphm=")
        .append(values.hphm)
        .append("&yxqz=")
        .append(values.yxqz);
    return body;
}

// The engine's life and its tick.

QueryEngine::QueryEngine(QueryView& view, EngineOptions options)
    : m_view(view), m_options(std::move(options)) {}

std::string QueryEngine::Stamp() const {
    return LogStamp(m_options.clock());
}

void QueryEngine::ResetQuery() {
    // Only the three control fields go back to their start, so the next tick begins with the
    // portal request. The province code, cookie and form values stay until they are overwritten.
    m_state.RequestKind = Stage::None;
    m_state.QueryStage = Stage::Portal;
    m_state.Busy = false;
}

void QueryEngine::Timer1Timer() {
    // Without this check each tick during a running request would send the same stage again.
    if (m_state.Busy) {
        return;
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
    // Set before SendRequest, because an answer is taken apart according to the page its request
    // asked for.
    m_state.RequestKind = Stage::Portal;
    SendRequest(site::kPortalHost, site::kPortalPage, PortalHeaders(), {});
}

void QueryEngine::SendVehicleRequest() {
    m_state.Busy = true;
    // With no valid province selected the code is empty and the previous ProvinceCode stays in
    // use.
    if (const auto code = ProvinceCodeOf(m_view.ProvinceIndex()); !code.empty()) {
        m_state.ProvinceCode = code;
    }
    const std::string body =
        VehicleBody(m_state.ProvinceCode, Trim(m_view.PlateText()), Trim(m_view.EngineText()));
    // Content-Length has to count the bytes in CP936, not those of the UTF-8 string: "京A12345"
    // takes 9 bytes in UTF-8 but 8 in CP936. SendRequest receives the body unencoded, so what goes
    // out must be encoded the same way for the length to match.
    const std::string headers = VehicleHeaders(EncodeCp936(body).size());
    m_state.RequestKind = Stage::Vehicle;
    SendRequest(site::kQueryHost, site::kPreviewPage, headers, body);
}

void QueryEngine::SendViolationListRequest() {
    m_state.Busy = true;
    // Takes the province code stored by the vehicle request rather than asking the view again, so
    // a selection changed in the meantime does not mix two provinces in one query.
    const std::string body = ViolationListBody(m_state.ProvinceCode, m_state.VehicleFormFields);
    const std::string headers =
        ViolationListHeaders(EncodeCp936(body).size(), m_state.SessionCookie);
    m_state.RequestKind = Stage::ViolationList;
    SendRequest(site::kQueryHost, site::kResultPage, headers, body);
}

void QueryEngine::SendViolationDetailRequest() {
    m_state.Busy = true;
    // DetailPath is relative to the service directory: "a.jsp?x=1" becomes
    // "/jgjww/wzcx/a.jsp?x=1".
    const std::string path = std::string(site::kServicePath) + m_state.DetailPath;
    const std::string headers = ViolationDetailHeaders(m_state.SessionCookie);
    m_state.RequestKind = Stage::ViolationDetail;
    SendRequest(site::kQueryHost, path, headers, {});
}

}  // namespace quorvin
