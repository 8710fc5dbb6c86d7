// Every violation of the list: each row shown, the first one's detail asked for by the query,
// any other's when it is selected; the latest selection wins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "base/log_stamp.h"
#include "base/text.h"
#include "query/query_engine.h"
#include "query/result_tables.h"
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
using testing::RunQuery;
using ::testing::SizeIs;
using testing::Tick;

// The detail page of a violation whose code is `code`.
std::string DetailPage(std::string_view code) {
    return Replaced(ReadFixture("pages/violation_detail.http"), "13441", code);
}

// The whole query's four answers, the list holding three violations, then the details asked
// for by selections: `later` in order.
std::vector<Reply> Site(std::vector<Reply> later = {}) {
    std::vector<Reply> replies = {Reply{""}, Reply{ReadFixture("pages/vehicle_unprocessed.http")},
                                  Reply{ReadFixture("pages/violation_list_three.http")},
                                  Reply{DetailPage("13441")}};
    replies.insert(replies.end(), later.begin(), later.end());
    return replies;
}

class ViolationsTest : public ::testing::Test {
protected:
    ViolationsTest() {
        view.plate = "A12345";
        view.engine = "123456";
    }

    // A whole query against `server`; the engine is left at its end.
    QueryEngine& QueryAll(LoopbackServer& server) {
        EngineOptions options;
        options.site = SiteAddress{"127.0.0.1", server.Port()};
        options.connectBound = 2s;
        options.readBound = 2s;
        engine = std::make_unique<QueryEngine>(view, options, QueryState{}, view.Inputs());
        engine->ResetQuery(view.Inputs());
        EXPECT_TRUE(RunQuery(*engine, view));
        return *engine;
    }

    std::string DetailCode() const {
        const auto rows = view.Rows(ResultTable::ViolationDetail);
        return rows.empty() ? std::string() : rows.back().front();
    }

    RecordingView view;
    std::unique_ptr<QueryEngine> engine;
};

TEST_F(ViolationsTest, EveryRowIsListedAndTheFirstOnesDetailShown) {
    LoopbackServer server(Site());
    const QueryEngine& query = QueryAll(server);
    const auto rows = view.Rows(ResultTable::Violation);
    ASSERT_THAT(rows, SizeIs(3));
    EXPECT_EQ(rows[2], (RecordingView::Row{"3", "2026-09-30 07:05", "西二环复兴门桥北",
                                           "驾驶机动车违反道路交通信号灯通行的", "未处理"}));
    EXPECT_THAT(
        query.State().DetailPaths,
        ElementsAre("wzcx_detail.jsp?id=1", "wzcx_detail.jsp?id=2", "wzcx_detail.jsp?id=3"));
    EXPECT_EQ(DetailCode(), "13441");
    // The four requests of the query, a row's notice for each row in the log.
    EXPECT_THAT(server.Requests(), SizeIs(4));
    EXPECT_THAT(view.log, SizeIs(6));
    EXPECT_THAT(query.Record().details,
                ElementsAre(SizeIs(5), RecordingView::Row{}, RecordingView::Row{}));
}

TEST_F(ViolationsTest, ASelectedViolationsDetailIsAskedForAndShown) {
    LoopbackServer server(Site({Reply{DetailPage("10390")}}));
    QueryEngine& query = QueryAll(server);
    ASSERT_TRUE(query.SelectViolation(2));
    EXPECT_TRUE(view.Rows(ResultTable::ViolationDetail).empty());  // until its detail arrives
    view.ticking = true;
    ASSERT_TRUE(RunQuery(query, view));
    const std::string request = server.Requests().at(4);
    EXPECT_TRUE(request.starts_with("GET /jgjww/wzcx/wzcx_detail.jsp?id=3 HTTP/1.1\r\n"))
        << request;
    EXPECT_NE(request.find("\r\nCookie:  JSESSIONID=4F2A9C\r\n"), std::string::npos);
    EXPECT_THAT(view.Rows(ResultTable::ViolationDetail), SizeIs(1));
    EXPECT_EQ(DetailCode(), "10390");
    EXPECT_THAT(view.log.back(), ::testing::HasSubstr("，系统提示：违法代码：10390、"));
    EXPECT_EQ(query.Record().details.at(2).front(), "10390");
    EXPECT_EQ(query.Record().details.at(0).front(), "13441");
    EXPECT_EQ(query.Record().outcome, QueryOutcome::Done);
}

TEST_F(ViolationsTest, TheLatestSelectionWins) {
    Reply slow{DetailPage("20001")};
    slow.delay = 300ms;
    LoopbackServer server(Site({slow, Reply{DetailPage("20002")}}));
    QueryEngine& query = QueryAll(server);
    ASSERT_TRUE(query.SelectViolation(1));
    view.ticking = true;
    query.Timer1Timer();  // the slow one goes out
    for (int wait = 0; wait < 200 && server.Requests().size() < 5; ++wait) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(server.Requests().size(), 5u);
    ASSERT_TRUE(query.SelectViolation(2));
    ASSERT_TRUE(RunQuery(query, view));
    std::this_thread::sleep_for(500ms);  // the slow answer has come and gone
    query.Timer1Timer();
    EXPECT_EQ(DetailCode(), "20002");
    EXPECT_THAT(view.Rows(ResultTable::ViolationDetail), SizeIs(1));
    for (const std::string& line : view.log) {
        EXPECT_EQ(line.find("20001"), std::string::npos) << line;
    }
    EXPECT_TRUE(query.Record().details.at(1).empty());
}

TEST_F(ViolationsTest, WhatCannotBeSelected) {
    LoopbackServer server(Site());
    QueryEngine& query = QueryAll(server);
    EXPECT_FALSE(query.SelectViolation(0));   // the one shown
    EXPECT_FALSE(query.SelectViolation(3));   // no such row
    EXPECT_FALSE(query.SelectViolation(-1));  // none
    engine->ResetQuery(view.Inputs());
    EXPECT_FALSE(query.SelectViolation(1));  // no list yet
}

// A violation without a detail link has no detail to ask for.
TEST_F(ViolationsTest, ARowWithoutADetailPathHasNoDetailToAskFor) {
    const std::string list = ReadFixture("pages/violation_list_three.http");
    const std::string link =
        "MM_openBrWindow('wzcx_detail.jsp?id=2','detail','width=600,height=400')";
    ASSERT_NE(list.find(link), std::string::npos);
    LoopbackServer server({Reply{""}, Reply{ReadFixture("pages/vehicle_unprocessed.http")},
                           Reply{Replaced(list, link, "")}, Reply{DetailPage("13441")}});
    QueryEngine& query = QueryAll(server);
    EXPECT_EQ(query.State().DetailPaths.at(1), "");
    EXPECT_FALSE(query.SelectViolation(1));
    EXPECT_TRUE(query.SelectViolation(2));
}

// A later row with too few fields: the rows before it stay, the error comes once and halts.
TEST_F(ViolationsTest, ALaterShortRowHaltsWithTheListIndexErrorOnce) {
    std::string list = ReadFixture("pages/violation_list_three.http");
    list.erase(list.rfind("<td>"), std::string("<td>").size() + 6 + std::string("</td>").size());
    LoopbackServer server(
        {Reply{""}, Reply{ReadFixture("pages/vehicle_unprocessed.http")}, Reply{list}});
    EngineOptions options;
    options.site = SiteAddress{"127.0.0.1", server.Port()};
    QueryEngine query(view, options, QueryState{}, view.Inputs());
    query.ResetQuery(view.Inputs());
    int errors = 0;
    for (int tick = 0; tick < 200 && view.ticking; ++tick) {
        try {
            Tick(query, view);
        } catch (const ListIndexError& error) {
            ++errors;
            EXPECT_STREQ(error.what(), "List index out of bounds (4)");
        }
    }
    EXPECT_EQ(errors, 1);
    const auto rows = view.Rows(ResultTable::Violation);
    ASSERT_THAT(rows, SizeIs(3));
    EXPECT_THAT(rows[1], SizeIs(5));
    EXPECT_THAT(rows[2], SizeIs(4));  // as far as it was filled
    EXPECT_EQ(query.Record().outcome, QueryOutcome::Halted);
    EXPECT_EQ(server.Requests().size(), 3u);
}

// A selected detail whose connection fails is asked for again; the query does not start over.
TEST_F(ViolationsTest, ASelectedDetailIsAskedForAgainAfterAFailedConnection) {
    auto server = std::make_unique<LoopbackServer>(Site());
    QueryEngine& query = QueryAll(*server);
    server.reset();  // the site is gone
    ASSERT_TRUE(query.SelectViolation(1));
    view.ticking = true;
    Tick(query, view);
    EXPECT_EQ(query.State().QueryStage, Stage::ViolationDetail);
    EXPECT_THAT(view.log.back(), ::testing::HasSubstr("，连接网站失败:"));
    EXPECT_EQ(query.Record().outcome, QueryOutcome::Connecting);
}

}  // namespace
}  // namespace quorvin
