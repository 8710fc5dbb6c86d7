/*
 * Builds the header blocks and form bodies of the four requests as plain strings. Header lines go
 * through Line, which ends them with CR LF, so a block is a concatenation in the order the lines
 * are sent. The request line and the blank line after the headers are not part of a block. A form
 * request's body has to be built before its headers, because they state its length.
 */
#include "query/requests.h"

#include "query/site.h"

namespace quorvin {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// The header lines the requests are made of, without their CR LF.
constexpr std::string_view kAcceptAll =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";
constexpr std::string_view kAcceptAny = "Accept: */*";
constexpr std::string_view kLanguage = "Accept-Language: zh-cn";
// With this line a server may answer 304 without a page. That is enough for the portal stage,
// since HandleResponse moves on from it without looking at the answer's text.
constexpr std::string_view kIfModified =
    "If-Modified-Since: Wed, 10 Jun 2009 05:18:43 GMT; length=8358";
constexpr std::string_view kAgent =
    "User-Agent:Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; CIBA; .NET CLR "
    "1.1.4322; .NET CLR 2.0.50727)";
constexpr std::string_view kFormType = "Content-Type: application/x-www-form-urlencoded";
constexpr std::string_view kClose = "Connection: Close";
constexpr std::string_view kNoCache = "Cache-Control: no-cache";

std::string Line(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    std::string line;
    line.reserve(a.size() + b.size() + c.size() + kCrLf.size());
    line.append(a).append(b).append(c).append(kCrLf);
    return line;
}

std::string HostPortal(const SiteHosts& hosts) {
    return Line("Host: ", hosts.portal.Authority());
}
std::string HostQuery(const SiteHosts& hosts) {
    return Line("Host: ", hosts.query.Authority());
}
// A page's URL as the Referer line names it, in its host's scheme.
std::string Referer(const SiteHost& host, std::string_view page) {
    // The joined scheme and authority is a temporary string; it lives until Line has returned, and
    // Line copies its pieces.
    return Line("Referer: ", std::string(host.SchemeName()) + "://" + host.Authority(), page);
}
std::string RefererPortal(const SiteHosts& hosts) {
    return Referer(hosts.portal, site::kPortalPage);
}
std::string RefererPreview(const SiteHosts& hosts) {
    return Referer(hosts.query, site::kPreviewPage);
}
std::string Length(size_t bytes) {
    return Line("Content-Length: ", std::to_string(bytes));
}
// The value is copied unchanged, so a cookie kept with its leading blank, such as " a=1", leaves
// two blanks after the colon.
std::string Cookie(std::string_view cookie) {
    return Line("Cookie: ", cookie);
}

}  // namespace

std::string PortalHeaders(const SiteHosts& hosts) {
    return Line(kAcceptAll) + Line(kLanguage) + Line(kIfModified) + Line(kAgent) +
           HostPortal(hosts) + Line(kClose);
}

// Host and Referer name different hosts here: the form goes to the query host, while the referring
// page is on the portal host.
std::string VehicleHeaders(const SiteHosts& hosts, size_t bodyBytes) {
    return Line(kAcceptAny) + Line(kLanguage) + RefererPortal(hosts) + Line(kFormType) +
           Line(kAgent) + HostQuery(hosts) + Length(bodyBytes) + Line(kClose) + Line(kNoCache);
}

std::string ViolationListHeaders(const SiteHosts& hosts, size_t bodyBytes,
                                 std::string_view cookie) {
    return Line(kAcceptAll) + Line(kLanguage) + RefererPreview(hosts) + Line(kFormType) +
           Line(kAgent) + HostQuery(hosts) + Length(bodyBytes) + Line(kClose) + Line(kNoCache) +
           Cookie(cookie);
}

// Has no Content-Type or Content-Length, as the request it describes carries no form body.
std::string ViolationDetailHeaders(const SiteHosts& hosts, std::string_view cookie) {
    return Line(kAcceptAny) + Line(kLanguage) + Line(kAgent) + HostQuery(hosts) + Line(kClose) +
           Cookie(cookie);
}

// For example "11", "A12345" and "6789" give sf=11&carno=A12345&fdjh=6789.
std::string VehicleBody(std::string_view provinceCode, std::string_view plate,
                        std::string_view engine) {
    std::string body = "sf=";
    body.append(provinceCode).append("&carno=").append(plate).append("&fdjh=").append(engine);
    return body;
}

// The fields go out in another order than HiddenFormValues declares them. An empty value still
// sends its name, as in "&yxqz=".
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

}  // namespace quorvin
