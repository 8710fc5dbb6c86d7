// The requests built from values scraped out of arbitrary answers: every header line ends in
// CR LF and holds no other CR or LF, the request line is one line, and Content-Length is the
// body's byte count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/text.h"
#include "query/http_exchange.h"
#include "query/requests.h"
#include "query/scraping.h"
#include "query/site.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The request as it goes out: its head is lines each ended by CR LF, then an empty line.
void CheckFraming(const std::string& request, std::string_view body) {
    const size_t headEnd = request.find("\r\n\r\n");
    Require(headEnd != std::string::npos);
    const std::string_view head(request.data(), headEnd + 2);
    for (size_t at = 0; at < head.size();) {
        const size_t end = head.find("\r\n", at);
        Require(end != std::string_view::npos);
        const std::string_view line = head.substr(at, end - at);
        Require(line.find_first_of("\r\n") == std::string_view::npos);
        at = end + 2;
    }
    Require(std::string_view(request).substr(headEnd + 4) == body);
    const size_t length = head.find("\r\nContent-Length: ");
    if (!body.empty()) {
        Require(length != std::string_view::npos);
        const size_t digits = length + 18;
        Require(std::stoul(std::string(head.substr(digits, head.find("\r\n", digits) - digits))) ==
                body.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string page =
        quorvin::DecodeCp936(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string cookie = quorvin::ScrapeSessionCookie(page);
    const quorvin::HiddenFormValues hidden = quorvin::ScrapeHiddenFormValues(page);
    const std::string body = quorvin::ViolationListBody("11", hidden);
    const std::string bodyBytes = quorvin::EncodeCp936(body);
    CheckFraming(quorvin::EncodeCp936(quorvin::FrameRequest(
                     quorvin::site::kResultPage,
                     quorvin::ViolationListHeaders({}, bodyBytes.size(), cookie), body)),
                 quorvin::Trim(bodyBytes).empty() ? std::string_view() : bodyBytes);
    const auto list = quorvin::ScrapeViolationList(page);
    const std::string path =
        std::string(quorvin::site::kServicePath) + (list ? list->back().detailPath : std::string());
    CheckFraming(quorvin::EncodeCp936(
                     quorvin::FrameRequest(path, quorvin::ViolationDetailHeaders({}, cookie), {})),
                 {});
    return 0;
}
