// The stand-in site's ways of answering as real servers do, read raw off the wire as the client
// reads them: chunked with chunks ending inside markers, a balancer's cookie, lower-case names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "base/text.h"
#include "query/http_answer.h"
#include "query/http_exchange.h"
#include "query/scraping.h"
#include "tests/support/case_name.h"
#include "tools/standin-site/chunk_ends.h"
#include "tools/standin-site/pages.h"
#include "tools/standin-site/sample_vehicles.h"
#include "tools/standin-site/standin_site.h"

namespace quorvin::standin {
namespace {

using namespace std::chrono_literals;

// Names the same vehicle as the FindVehicle call in the test below, whose page the answer is
// compared with.
constexpr std::string_view kLookUp = "sf=11&carno=A12345&fdjh=123456";
constexpr std::string_view kListForm = "sf=11&fdjh=123456&hpzl=02&hphm=A12345&yxqz=2027-06-30";

// The texts a chunk must end inside, in UTF-8.
const std::vector<std::string> kSplitTexts = {"积 分 违 法 信 息", "违 法 行 为 详 细 信 息",
                                              "document.form1.fdjh.value=\"", "违法未处理"};

// The stand-in site with `options`, serving on a thread of its own until it goes.
class RunningSite {
public:
    // Port 0 lets the system pick a free port, which Bind returns. Waiting until the site serves
    // keeps the first Post from racing the new thread.
    explicit RunningSite(SiteOptions options) : m_site(m_log, options) {
        m_port = m_site.Bind(0);
        m_thread = std::thread([this] { m_site.Serve(); });
        EXPECT_TRUE(m_site.WaitUntilServing(10s));
    }
    // Stop has to come before join, since the thread runs until Serve returns. Destroying the
    // thread unjoined would end the program.
    ~RunningSite() {
        m_site.Stop();
        m_thread.join();
    }

    // The raw answer to a POST of `form`, with a Cookie line when `cookie` is not empty.
    std::string Post(std::string_view path, std::string_view form, const std::string& cookie) {
        std::string headers = "Host: 127.0.0.1\r\nContent-Length: " + std::to_string(form.size()) +
                              "\r\nConnection: Close\r\n";
        // The cookie is sent as given. A scraped one brings its own leading blank, so two blanks
        // follow the colon; a bare session has one.
        if (!cookie.empty()) {
            headers += "Cookie: " + cookie + "\r\n";
        }
        return Transfer({"127.0.0.1", m_port}, FrameRequest(path, headers, form), {2s, 10s}).answer;
    }

private:
    // Declared before m_site, which is constructed with it, so the log also outlives the site.
    std::ostringstream m_log;
    StandinSite m_site;
    int m_port = 0;
    std::thread m_thread;
};

// Every name of a header line, in the order sent.
std::vector<std::string> HeaderNames(std::string_view answer) {
    std::vector<std::string> names;
    const std::string_view head = answer.substr(0, answer.find("\r\n\r\n"));
    // Starting at the first CR LF skips the status line. The head was cut before the empty line,
    // so no empty name turns up at the end.
    for (size_t line = head.find("\r\n"); line != std::string_view::npos;
         line = head.find("\r\n", line + 2)) {
        // The name runs from after the CR LF to the colon. In "HTTP/1.1 200 OK" followed by "A:
        // 1", the CR is at 15 and the colon at 18, so the length is 18 - 15 - 2 = 1.
        names.emplace_back(head.substr(line + 2, head.find(':', line) - line - 2));
    }
    return names;
}

// The answer must contain an empty line. The result is a view into it, so the answer has to
// outlive the result.
std::string_view Body(std::string_view answer) {
    return answer.substr(answer.find("\r\n\r\n") + 4);
}

// The text is encoded first because the pages travel as CP936. A chunk boundary inside it puts a
// size line between its bytes, and the search then misses it.
bool HasWhole(std::string_view bytes, const std::string& text) {
    return bytes.find(EncodeCp936(text)) != std::string_view::npos;
}

struct OptionsCase {
    const char* name;
    SiteOptions options;
};

void PrintTo(const OptionsCase& c, std::ostream* os) {
    *os << c.name;
}

class SiteOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(SiteOptionsTest, AnswersAsItSaysAndTheClientReadsThePages) {
    const SiteOptions& options = GetParam().options;
    RunningSite site(options);
    // Read once the site is up, so that start-up time cannot make a too early answer look late
    // enough.
    const auto asked = std::chrono::steady_clock::now();
    const std::string vehicleAnswer = site.Post("/jgjww/wzcx/wzcx_preview.jsp", kLookUp, "");
    // A delayed answer comes no sooner than its delay.
    EXPECT_GE(std::chrono::steady_clock::now() - asked, options.answerDelay);
    // Applied whether or not the answer is chunked; the comparison below also requires an
    // unchunked body to come through unchanged.
    const std::string vehicle = DechunkAnswer(vehicleAnswer);

    const Vehicle& sample = *FindVehicle("11", "A12345", "123456");
    EXPECT_EQ(Body(vehicle), ToWire(VehiclePage(sample)));
    EXPECT_EQ(SaysChunked(vehicleAnswer), options.chunked);
    // A chunked answer carries its length in the chunks, so Content-Length must be absent exactly
    // then.
    EXPECT_EQ(HeaderValues(vehicleAnswer, "Content-Length").empty(), options.chunked);
    // Looks at the raw body: chunking must split both markers, and without it both must be whole.
    for (const char* text : {"违法未处理", "document.form1.fdjh.value=\""}) {
        EXPECT_EQ(HasWhole(Body(vehicleAnswer), text), !options.chunked) << text;
    }
    for (const std::string& name : HeaderNames(vehicleAnswer)) {
        EXPECT_EQ(name == AsciiLower(name), options.lowerCaseHeaders) << name;
    }

    const std::string cookie = ScrapeSessionCookie(DecodeCp936(vehicle));
    // Drops the leading blank and any routing cookie, leaving the session pair alone.
    const std::string session = cookie.substr(cookie.find("JSESSIONID="));
    EXPECT_EQ(cookie, (options.routeCookie ? " LBROUTE=node1; " : " ") + session);
    // The id is 32 characters with nothing after it, so cookie attributes such as the path must
    // not have been scraped along.
    EXPECT_EQ(session.size(), std::string("JSESSIONID=").size() + 32);

    const std::string list =
        DecodeCp936(DechunkAnswer(site.Post("/jgjww/wzcx/wzcx_result.jsp", kListForm, cookie)));
    EXPECT_TRUE(ScrapeViolationList(list));
    // The same request without the routing cookie: with routeCookie on, the site must withhold the
    // list, otherwise the session is enough.
    const std::string sessionOnly =
        DecodeCp936(DechunkAnswer(site.Post("/jgjww/wzcx/wzcx_result.jsp", kListForm, session)));
    EXPECT_EQ(ScrapeViolationList(sessionOnly).has_value(), !options.routeCookie);
}

INSTANTIATE_TEST_SUITE_P(
    StandinSite, SiteOptionsTest,
    ::testing::Values(OptionsCase{"as_the_authority", {}},
                      OptionsCase{"chunked", {.chunked = true}},
                      OptionsCase{"route_cookie", {.routeCookie = true}},
                      OptionsCase{"lower_case_headers", {.lowerCaseHeaders = true}},
                      OptionsCase{"all_three", {true, true, true}},
                      OptionsCase{"answers_after_a_delay", {.answerDelay = 300ms}}),
    quorvin::testing::CaseName());

TEST(StandinChunkEnds, SmallChunksEndingInsideEveryMarker) {
    const Vehicle& vehicle = *FindVehicle("11", "A12345", "123456");
    const std::vector<std::string> pages = {ToWire(PortalPage()), ToWire(VehiclePage(vehicle)),
                                            ToWire(ViolationListPage(vehicle)),
                                            ToWire(DetailPage(vehicle.violations.at(0)))};
    // Counts the occurrences of each text, so that the check inside the loop cannot pass merely
    // because a text is on none of the pages.
    std::vector<int> found(kSplitTexts.size(), 0);
    for (const std::string& page : pages) {
        const std::vector<size_t> ends = ChunkEnds(page);
        size_t from = 0;
        for (const size_t end : ends) {
            // Ends must rise strictly: an empty chunk would mark the end of a chunked body, and a
            // falling end would wrap the unsigned subtraction on the next line.
            ASSERT_GT(end, from);
            ASSERT_LE(end - from, kChunkBytes);
            from = end;
        }
        // The ends leave out the page's own end, so a last piece must remain, and it obeys the
        // same size limit.
        ASSERT_LT(from, page.size());
        EXPECT_LE(page.size() - from, kChunkBytes);
        for (size_t i = 0; i < kSplitTexts.size(); ++i) {
            const std::string text = EncodeCp936(kSplitTexts[i]);
            for (size_t at = page.find(text); at != std::string::npos;
                 at = page.find(text, at + 1)) {
                ++found[i];
                // Both bounds are strict because an end at either edge leaves the text whole. The
                // five characters of 违法未处理 take 10 bytes, so at offset 100 an end from 101 to 109
                // counts.
                EXPECT_TRUE(std::any_of(ends.begin(), ends.end(), [&](size_t end) {
                    return end > at && end < at + text.size();
                })) << kSplitTexts[i];
            }
        }
    }
    EXPECT_THAT(found, ::testing::Each(::testing::Gt(0)));
}

}  // namespace
}  // namespace quorvin::standin
