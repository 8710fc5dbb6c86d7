// Whole queries against answers shaped as real servers send them: chunked in small pieces,
// header names in lower case, after an interim answer, more than one cookie. The rows are those
// of the plain answers, and the requests are the golden ones of tests/fixtures/requests, but for
// the cookie line carrying every cookie, each name once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "query/query_engine.h"
#include "query/site.h"
#include "tests/support/answer_shapes.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_server.h"
#include "tests/support/query_driver.h"
#include "tests/support/recording_view.h"

namespace quorvin {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::LoopbackServer;
using testing::ReadFixture;
using testing::RecordingView;
using testing::Replaced;
using testing::Reply;
using ::testing::SizeIs;
using Row = RecordingView::Row;

// The portal's answer is shaped like the pages, so the chunked cases also cover a body of no bytes
// at all.
const std::string kPortalAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
// In the order the query asks for them, stages 1 to 3. The order matters because the replies are
// handed out by position.
const std::vector<std::string> kPages = {"vehicle_unprocessed.http", "violation_list.http",
                                         "violation_detail.http"};

// Both host placeholders are filled from site.h, as the connections go to the loopback address but
// the Host lines must name the site.
std::string GoldenRequest(int stage) {
    std::string golden = ReadFixture("requests/request" + std::to_string(stage) + ".http");
    golden = Replaced(golden, "@PORTAL_HOST@", site::kPortalHost);
    return Replaced(golden, "@QUERY_HOST@", site::kQueryHost);
}

// Pieces this small end inside markers and multi-byte characters, so scraping works only on the
// joined body. A body of 20 bytes, for example, is cut after bytes 7 and 14 and leaves a last
// piece of 6.
std::string InSmallChunks(const std::string& answer) {
    return testing::Chunked(answer, testing::EveryNBytes(testing::BodyOf(answer).size(), 7));
}

class RealServerTest : public ::testing::Test {
protected:
    // A whole query against a site that sends the portal's answer and then `pages`, each
    // shaped by `shape`; returns the requests it got.
    std::vector<std::string> Query(const std::vector<std::string>& pages,
                                   const std::function<std::string(std::string)>& shape) {
        std::vector<Reply> replies = {Reply{shape(kPortalAnswer)}};
        for (const std::string& page : pages) {
            replies.push_back(Reply{shape(page)});
        }
        LoopbackServer server(replies);
        EngineOptions options;
        // This redirects the connections without touching the Host lines, so the golden requests
        // still apply.
        options.site = SiteAddress{"127.0.0.1", server.Port()};
        options.connectBound = 2s;
        options.readBound = 2s;
        // A new view for every query, since one test runs several and rows or log lines of an
        // earlier one must not add to the next.
        view = std::make_unique<RecordingView>();
        view->plate = "a12345";
        view->engine = "12345六";
        // No inputs are given here; they arrive with the reset, which must therefore come before
        // the run.
        QueryEngine engine(*view, options);
        engine.ResetQuery(view->Inputs());
        // An expectation and not an assertion, because the fatal kind can only be used in
        // functions that return void.
        EXPECT_TRUE(testing::RunQuery(engine, *view));
        EXPECT_EQ(engine.State().QueryStage, Stage::Done);
        return server.Requests();
    }

    // Returns fresh copies, so a test can alter a page without affecting the others.
    static std::vector<std::string> FixturePages() {
        std::vector<std::string> pages;
        for (const std::string& name : kPages) {
            pages.push_back(ReadFixture("pages/" + name));
        }
        return pages;
    }

    // To be called after Query, which creates the view. The time has its blank between date and
    // hour here, although ScrapeViolationList yields 2026-11-0208:15 without one.
    void ExpectTheRows() const {
        EXPECT_THAT(view->Rows(ResultTable::Vehicle),
                    ElementsAre(Row{"京A12345", "小型汽车", "蓝色", "2027-06-30", "违法未处理"}));
        EXPECT_THAT(view->Rows(ResultTable::Violation),
                    ElementsAre(Row{"1", "2026-11-02 08:15", "南站停车场Ⅱ区", "违反禁令标志指示的",
                                    "未处理"}));
        EXPECT_THAT(view->Rows(ResultTable::ViolationDetail),
                    ElementsAre(Row{"13441", "违反禁令标志指示的", "《道路交通安全法》第90条", "3",
                                    "200"}));
    }

    std::unique_ptr<RecordingView> view;  // of the last query
};

TEST_F(RealServerTest, AnswersShapedAsRealServersSendThemGiveTheGoldenRequestsAndRows) {
    const struct {
        const char* name;
        std::function<std::string(std::string)> shape;
    } shapes[] = {
        {"plain", [](std::string answer) { return answer; }},
        {"chunked in 7-byte pieces", InSmallChunks},
        {"header names in lower case", testing::LowerCaseHeaderNames},
        {"both",
         [](std::string answer) { return InSmallChunks(testing::LowerCaseHeaderNames(answer)); }},
        {"chunked after an interim answer",
         [](std::string answer) {
             // The interim answer has no body and is not the reply to the request, so the engine
             // must read on to the 200 behind it. Only that second answer is chunked.
             return "HTTP/1.1 100 Continue\r\n\r\n" + InSmallChunks(answer);
         }},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        const auto requests = Query(FixturePages(), s.shape);
        // Stops the test before the loop indexes a request that was never sent.
        ASSERT_THAT(requests, SizeIs(4));
        for (int stage = 0; stage < 4; ++stage) {
            EXPECT_EQ(requests[stage], GoldenRequest(stage)) << "request " << stage;
        }
        ExpectTheRows();
    }
}

TEST_F(RealServerTest, EveryCookieGoesBackOnTheOneCookieLine) {
    const struct {
        const char* name;
        std::string setCookies;  // in the vehicle page, before its own Set-Cookie: JSESSIONID
        std::string cookieLine;  // of the later requests
    } cases[] = {
        {"a balancer's cookie first", "Set-Cookie: LBROUTE=node1; Path=/\r\n",
         "Cookie:  LBROUTE=node1; JSESSIONID=4F2A9C"},
        {"the session id set twice", "Set-Cookie: JSESSIONID=stale; Path=/\r\n",
         "Cookie:  JSESSIONID=4F2A9C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> pages = FixturePages();
        // The extra header goes in front of the page's own. This has to happen before Query
        // applies its shape, because the text searched for has the original capitals.
        pages[0] =
            Replaced(pages[0], "Set-Cookie: JSESSIONID", c.setCookies + "Set-Cookie: JSESSIONID");
        const auto requests = Query(pages, testing::LowerCaseHeaderNames);
        ASSERT_THAT(requests, SizeIs(4));
        // Requests 0 and 1 leave before the vehicle page has set a cookie, so only the last two
        // carry the line.
        for (int stage = 2; stage < 4; ++stage) {
            // Everything but the cookie line must stay golden. With the session id set twice the
            // line is the golden one unchanged: the later value replaces "stale" and the name
            // appears once.
            EXPECT_EQ(requests[stage],
                      Replaced(GoldenRequest(stage), "\r\nCookie:  JSESSIONID=4F2A9C\r\n",
                               "\r\n" + c.cookieLine + "\r\n"))
                << "request " << stage;
        }
        ExpectTheRows();
    }
}

}  // namespace
}  // namespace quorvin
