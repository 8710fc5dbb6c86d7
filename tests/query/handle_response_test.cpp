/*
 * Hands ready-made pages straight to QueryEngine::HandleResponse, with no server or thread of its
 * own, and checks what the engine makes of them. Answer builds a new engine in the state of a
 * waiting request, passes it the page and keeps it, so that State and Record can be read
 * afterwards, even when the page made it throw. The view belongs to the fixture and outlasts each
 * engine: rows, log lines and tick stops add up over several answers in one test, which is why
 * some loops clear them. The clock stands still, so log lines can be compared whole.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "base/log_stamp.h"
#include "base/text.h"
#include "query/query_engine.h"
#include "query/result_tables.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_view.h"

namespace quorvin {
namespace {

using ::testing::ElementsAre;
using testing::FixturePage;
using ::testing::IsEmpty;
using testing::ReadFixture;
using testing::RecordingView;
using testing::Replaced;
using Row = RecordingView::Row;

// An engine with a fixed clock over a recording view, at the moment an answer of `kind` arrives.
class HandleResponseTest : public ::testing::Test {
protected:
    // The plate is in lower case because the engine has to upper-case it before looking for it on
    // the page. The engine number ends in a character outside ASCII and must reach the form fields
    // unchanged.
    HandleResponseTest() {
        view.plate = "a12345";
        view.engine = "12345六";
    }

    // A test that needs other options starts from these, so that it keeps the fixed clock its
    // expected log lines rely on.
    static EngineOptions Options() {
        EngineOptions options;
        options.clock = [] { return kNow; };
        return options;
    }

    // A query whose request of `kind` is outstanding receives `page`.
    void Answer(Stage kind, const std::string& page, EngineOptions options = Options()) {
        // The request kind says which page is expected; stage and Busy are set as they stand while
        // its answer is awaited. A test that starts from this state and finds Busy false knows
        // that the handler cleared it.
        QueryState state;
        state.RequestKind = kind;
        state.QueryStage = kind;
        state.Busy = true;
        // The inputs are read from the view here, so a test must change the plate or province
        // before it calls Answer. The previous engine is destroyed first.
        m_engine.emplace(view, std::move(options), state, view.Inputs());
        // May throw ListIndexError. The engine is already in m_engine by then, so its state and
        // record can still be examined.
        m_engine->HandleResponse(page);
    }

    // Needs an earlier Answer: until then there is no engine to ask.
    const QueryState& State() const { return m_engine->State(); }

    // The form of a line about a page that was read. A halt's line has "，查询中止：" after the stamp
    // instead, and tests write that one out.
    static std::string Notice(const std::string& text) {
        return LogStamp(kNow) + "，系统提示：" + text;
    }

    // Halted at `stage`'s page: not recognised, or with an error when `error` is given.
    void ExpectHaltedAt(Stage stage, const std::string& error = {}) {
        // A halt leaves Busy set and the stage where it was, so the query neither moves on nor
        // counts as done. That is why Busy alone does not tell a halt from a request still
        // waiting; the record's outcome does.
        EXPECT_TRUE(State().Busy);
        EXPECT_EQ(State().QueryStage, stage);
        const QueryRecord& record = m_engine->Record();
        EXPECT_EQ(record.outcome, QueryOutcome::Halted);
        EXPECT_EQ(record.halt.cause,
                  error.empty() ? QueryHalt::Cause::PageNotRecognised : QueryHalt::Cause::Error);
        EXPECT_EQ(record.halt.stage, stage);
        EXPECT_EQ(record.halt.error, error);
    }

    // Expected lines are stamped from this same value, so no test depends on which moment it is.
    // Being static, it can be read by the clock's lambda without a capture.
    static inline const auto kNow = std::chrono::system_clock::from_time_t(1772586123);
    RecordingView view;

private:
    // Optional because each Answer needs an engine with its own starting state. Declared after the
    // view, it is destroyed before it.
    std::optional<QueryEngine> m_engine;
};

// The portal's page is not examined: an empty answer or a 404 moves the query on as well, and
// nothing is logged.
TEST_F(HandleResponseTest, AnyPortalAnswerMovesToTheVehicleStage) {
    for (const std::string page : {"", "HTTP/1.1 404 Not Found\r\n\r\n", "\0garbage"}) {
        Answer(Stage::Portal, page);
        EXPECT_FALSE(State().Busy);
        EXPECT_EQ(State().QueryStage, Stage::Vehicle);
    }
    EXPECT_THAT(view.log, IsEmpty());
}

// The page would be recognised if a vehicle request were waiting. With Stage::None it is dropped;
// Busy is still true only because Answer set it, not because of a halt.
TEST_F(HandleResponseTest, NoRequestSinceTheResetChangesNothing) {
    Answer(Stage::None, FixturePage("vehicle_unprocessed.http"));
    EXPECT_TRUE(State().Busy);
    EXPECT_THAT(view.log, IsEmpty());
}

// The full path of a vehicle page whose query goes on: row, notice, form fields and cookie for the
// next request, then the next stage. The row starts with the plate, which the notice leaves out;
// the notice ends each field with "、", the last one too.
TEST_F(HandleResponseTest, VehicleWithUnprocessedViolations) {
    Answer(Stage::Vehicle, FixturePage("vehicle_unprocessed.http"));
    const QueryState& s = State();
    EXPECT_EQ(s.PlateText, "京A12345");
    EXPECT_THAT(view.Rows(ResultTable::Vehicle),
                ElementsAre(Row{"京A12345", "小型汽车", "蓝色", "2027-06-30", "违法未处理"}));
    EXPECT_THAT(view.log, ElementsAre(Notice("小型汽车、蓝色、2027-06-30、违法未处理、")));
    // The form fields mix sources: hpzl comes from a value on the page, while fdjh is the engine
    // number as typed. hphm goes without the province that PlateText has in front.
    EXPECT_EQ(s.VehicleFormFields.hpzl, "02");
    EXPECT_EQ(s.VehicleFormFields.hphm, "A12345");
    EXPECT_EQ(s.VehicleFormFields.fdjh, "12345六");
    EXPECT_EQ(s.VehicleFormFields.yxqz, "2027-06-30");
    // The blank after the header's colon is kept.
    EXPECT_EQ(s.SessionCookie, " JSESSIONID=4F2A9C");
    EXPECT_FALSE(s.Busy);
    EXPECT_EQ(s.QueryStage, Stage::ViolationList);
    // The tick must keep running here, as the violation list is still to be asked for.
    EXPECT_EQ(view.tickStops, 0);
}

// The log keeps a notice up to the characters the options say, as a window's engine does; the
// rows keep every cell whole.
TEST_F(HandleResponseTest, ANoticeIsKeptAsLongAsTheOptionsSay) {
    // 500 characters make the notice far longer than the limit of 40 and far shorter than 10,000,
    // so one page serves both sides of the limit.
    std::string type;
    for (int i = 0; i < 500; ++i) {
        type += "路";
    }
    const std::string whole = Notice(type + "、蓝色、2027-06-30、违法未处理、");
    const struct {
        const char* name;
        std::size_t characters;
        std::string notice;
    } cases[] = {
        {"whole", 0, whole},
        {"cut short", 40, Elided(whole, 40)},
        {"longer than the notice", 10'000, whole},
    };
    for (const auto& c : cases) {
        view.log.clear();
        view.tables.clear();
        EngineOptions options = Options();
        // Zero means no limit. The limit counts the stamp at the front too, since the expected
        // text is cut from the whole line.
        options.logLineCharacters = c.characters;
        Answer(Stage::Vehicle, Replaced(FixturePage("vehicle_unprocessed.http"), "小型汽车", type),
               std::move(options));
        EXPECT_THAT(view.log, ElementsAre(c.notice)) << c.name;
        EXPECT_THAT(view.Rows(ResultTable::Vehicle),
                    ElementsAre(Row{"京A12345", type, "蓝色", "2027-06-30", "违法未处理"}))
            << c.name;
    }
}

// Any status but 违法未处理 leaves nothing more to ask, so the query is Done after this page: the tick
// is stopped once and no cookie is held. Province and plate are changed together because the page
// must show 沪B67890 to be recognised.
TEST_F(HandleResponseTest, VehicleWithAnotherStatusEndsTheQuery) {
    view.province = "沪";
    view.plate = "b67890";
    Answer(Stage::Vehicle, FixturePage("vehicle_normal.http"));
    EXPECT_THAT(view.Rows(ResultTable::Vehicle),
                ElementsAre(Row{"沪B67890", "小型汽车", "蓝色", "2027-06-30", "正常"}));
    EXPECT_THAT(view.log, ElementsAre(Notice("小型汽车、蓝色、2027-06-30、正常、")));
    EXPECT_FALSE(State().Busy);
    EXPECT_EQ(State().QueryStage, Stage::Done);
    EXPECT_EQ(view.tickStops, 1);
    EXPECT_EQ(State().SessionCookie, "");
}

// Only what the user typed is trimmed and upper-cased. With its blanks left in, the plate would
// not be found and the query would halt.
TEST_F(HandleResponseTest, PlateIsLookedForTrimmedAndUpperCased) {
    view.plate = "  a12345 ";
    Answer(Stage::Vehicle, FixturePage("vehicle_unprocessed.http"));
    EXPECT_EQ(State().PlateText, "京A12345");
    EXPECT_EQ(State().QueryStage, Stage::ViolationList);
}

// The plate is compared exactly, province included, and the page's own text is not upper-cased to
// help it match. A redirect's target is reported whatever the case of its header name, but only
// when the status line is a redirect: a Location beside 200 is ignored.
TEST_F(HandleResponseTest, UnrecognisedVehiclePageHaltsTheQuery) {
    const std::string page = FixturePage("vehicle_unprocessed.http");
    const struct {
        const char* name;
        std::string page;
        const char* reason;  // the halt line's
    } cases[] = {
        {"plate printed in lower case", Replaced(page, "京A12345", "京a12345"),
         "无法识别网站返回的车辆信息页（HTTP/1.1 200 OK）"},
        {"another province", Replaced(page, "京A12345", "津A12345"),
         "无法识别网站返回的车辆信息页（HTTP/1.1 200 OK）"},
        {"not-found page", "HTTP/1.1 404 Not Found\r\n\r\n<html>没有找到该车辆的信息。</html>",
         "无法识别网站返回的车辆信息页（HTTP/1.1 404 Not Found）"},
        {"empty answer", "", "无法识别网站返回的车辆信息页（网站未返回任何内容）"},
        {"moved to https",
         "HTTP/1.1 301 Moved Permanently\r\nServer: nginx\r\nlocation: "
         "https://q.test/jgjww/wzcx/wzcx_preview.jsp\r\n\r\n<html>301</html>",
         "无法识别网站返回的车辆信息页（HTTP/1.1 301 Moved Permanently），网站已转到 "
         "https://q.test/jgjww/wzcx/wzcx_preview.jsp"},
        {"location without a redirect",
         "HTTP/1.1 200 OK\r\nLocation: https://q.test/\r\n\r\nno such vehicle",
         "无法识别网站返回的车辆信息页（HTTP/1.1 200 OK）"},
    };
    for (const auto& c : cases) {
        view.log.clear();
        Answer(Stage::Vehicle, c.page);
        ExpectHaltedAt(Stage::Vehicle);
        // The plate looked for is kept even though the page did not show it.
        EXPECT_EQ(State().PlateText, "京A12345") << c.name;
        EXPECT_THAT(view.log, ElementsAre(LogStamp(kNow) + "，查询中止：" + c.reason)) << c.name;
    }
    // The loop clears the log but not the tables, so this one check covers all its cases.
    EXPECT_THAT(view.Rows(ResultTable::Vehicle), IsEmpty());
}

// An upper-case </TD> still ends a field and a mixed-case font tag still drops out, so the row is
// the one the unchanged page gives.
TEST_F(HandleResponseTest, CleaningIgnoresTheCaseOfTags) {
    std::string page = Replaced(FixturePage("vehicle_unprocessed.http"), "蓝色</td>", "蓝色</TD>");
    page = Replaced(page, "<font color=red>", "<FONT Color=RED>");
    page = Replaced(page, "</font>", "</FONT>");
    Answer(Stage::Vehicle, page);
    EXPECT_THAT(view.Rows(ResultTable::Vehicle),
                ElementsAre(Row{"京A12345", "小型汽车", "蓝色", "2027-06-30", "违法未处理"}));
}

TEST_F(HandleResponseTest, CookieIsEverySetCookieUpToItsSemicolon) {
    const std::string page = FixturePage("vehicle_unprocessed.http");
    // The cookie line as it stands in the fixture. Each case puts its own headers in its place,
    // and the first puts back the same line.
    const std::string headers = "Set-Cookie: JSESSIONID=4F2A9C; Path=/\r\n";
    const struct {
        const char* name;
        std::string headers;
        std::string cookie;
    } cases[] = {
        {"one", headers, " JSESSIONID=4F2A9C"},
        {"each of several, in their order",
         headers + "Set-Cookie: route=b7; Path=/\r\nset-cookie: lang=zh\r\n",
         " JSESSIONID=4F2A9C; route=b7; lang=zh"},
        {"no blank after the colon", "Set-Cookie:sid=1;\r\n", "sid=1"},
        {"blanks before the semicolon", "Set-Cookie: sid=1  ; Path=/\r\n", " sid=1"},
        {"no cookie", "", ""},
        // The next ";" lies in a later header: the cookie ends with its own line.
        {"no semicolon", "Set-Cookie: sid=1\r\n", " sid=1"},
    };
    for (const auto& c : cases) {
        Answer(Stage::Vehicle, Replaced(page, headers, c.headers));
        EXPECT_EQ(State().SessionCookie, c.cookie) << c.name;
        EXPECT_EQ(State().QueryStage, Stage::ViolationList) << c.name;
    }
    // A cookie without any ";" on the whole page ends with its line as well.
    const std::string noSemicolonAnywhere =
        Replaced(Replaced(page, headers, "Set-Cookie: sid=1\r\n"), ";", ",");
    Answer(Stage::Vehicle, noSemicolonAnywhere);
    EXPECT_EQ(State().SessionCookie, " sid=1");
}

// These values go out again in later requests, where a line break would end the line they stand in
// and turn the rest into another one. The text before the break is kept: "02\r\nX-Injected: 1"
// gives "02".
TEST_F(HandleResponseTest, ValuesForLaterRequestsEndAtALineBreak) {
    std::string page = Replaced(FixturePage("vehicle_unprocessed.http"), "value=\"02\"",
                                "value=\"02\r\nX-Injected: 1\"");
    Answer(Stage::Vehicle, page);
    EXPECT_EQ(State().VehicleFormFields.hpzl, "02");

    page = Replaced(FixturePage("violation_list.http"), "wzcx_detail.jsp?id=1'",
                    "wzcx_detail.jsp?id=1\r\nHost: elsewhere'");
    Answer(Stage::ViolationList, page);
    EXPECT_EQ(State().DetailPath, "wzcx_detail.jsp?id=1");
}

// Cells are written one at a time, so the row keeps the plate and the three fields found before
// index 3 is asked for. The notice is logged only after the row is complete, hence the empty log.
TEST_F(HandleResponseTest, VehicleTextWithTooFewFieldsHaltsWithTheListIndexError) {
    const std::string page =
        Replaced(FixturePage("vehicle_unprocessed.http"),
                 "<td width=\"20%\" height=\"25\" align=center class=font121>2027-06-30</td>", "");
    // Caught by hand instead of with EXPECT_THROW because the message counts too: it must also be
    // the error in the record.
    try {
        Answer(Stage::Vehicle, page);  // three fields: 小型汽车、蓝色、违法未处理
        FAIL() << "no error";
    } catch (const ListIndexError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (3)");
    }
    EXPECT_THAT(view.Rows(ResultTable::Vehicle),
                ElementsAre(Row{"京A12345", "小型汽车", "蓝色", "违法未处理"}));
    EXPECT_THAT(view.log, IsEmpty());
    ExpectHaltedAt(Stage::Vehicle, "List index out of bounds (3)");
}

// The row shows date and time apart, while the notice runs them together. The address of the
// detail page is taken from this page and kept for the next request.
TEST_F(HandleResponseTest, ViolationList) {
    Answer(Stage::ViolationList, FixturePage("violation_list.http"));
    const Row first = {"1", "2026-11-02 08:15", "南站停车场Ⅱ区", "违反禁令标志指示的", "未处理"};
    EXPECT_THAT(view.Rows(ResultTable::Violation), ElementsAre(first));
    EXPECT_THAT(
        view.log,
        ElementsAre(Notice("1、2026-11-0208:15、南站停车场Ⅱ区、违反禁令标志指示的、未处理、")));
    EXPECT_EQ(State().DetailPath, "wzcx_detail.jsp?id=1");
    EXPECT_FALSE(State().Busy);
    EXPECT_EQ(State().QueryStage, Stage::ViolationDetail);
}

TEST_F(HandleResponseTest, PlaceWhoseBytesHoldTheSeparatorStaysOneField) {
    // In code page 936 "场Ⅱ" is B3 A1 A2 F2: the bytes of "、" (A1 A2) across two characters.
    ASSERT_NE(ReadFixture("pages/violation_list.http").find("\xB3\xA1\xA2\xF2"), std::string::npos);
    // Fields are separated in decoded text. Separated as bytes, the place would break between B3
    // and F2 and move every later field by one.
    Answer(Stage::ViolationList, FixturePage("violation_list.http"));
    EXPECT_EQ(view.Rows(ResultTable::Violation).at(0).at(2), "南站停车场Ⅱ区");
}

// Unlike the vehicle page, the list logs its notice before it fills the row, so the one line here
// is that notice; the error adds no halt line. Four fields have indices 0 to 3, so the last cell's
// index 4 fails.
TEST_F(HandleResponseTest, ViolationListWithTooFewFieldsLogsThenHalts) {
    const std::string page = Replaced(FixturePage("violation_list.http"), "<td>未处理</td>", "");
    EXPECT_THROW(Answer(Stage::ViolationList, page), ListIndexError);
    EXPECT_EQ(view.log.size(), 1u);
    ExpectHaltedAt(Stage::ViolationList, "List index out of bounds (4)");
}

// The page gives each value with its label: the notice keeps the labels, the row only the values.
// This is the last page of a query, so the tick stops.
TEST_F(HandleResponseTest, ViolationDetailEndsTheQuery) {
    Answer(Stage::ViolationDetail, FixturePage("violation_detail.http"));
    EXPECT_THAT(
        view.Rows(ResultTable::ViolationDetail),
        ElementsAre(Row{"13441", "违反禁令标志指示的", "《道路交通安全法》第90条", "3", "200"}));
    EXPECT_THAT(view.log,
                ElementsAre(Notice(
                    "违法代码：13441、违法行为：违反禁令标志指示的、处罚依据：《道路交通安全法》"
                    "第90条、违法积分：3、罚款金额：200、")));
    EXPECT_FALSE(State().Busy);
    EXPECT_EQ(State().QueryStage, Stage::Done);
    EXPECT_EQ(view.tickStops, 1);
}

// Values are placed by their labels, not by their position on the page, so swapped cells must
// still give the same row.
TEST_F(HandleResponseTest, DetailCellsInAnotherOrderAndUpperCaseRowTags) {
    std::string page = FixturePage("violation_detail.http");
    // Swap the first two cells: the act before the code.
    const std::string_view cell = "<tr>\r\n<td width=\"200\"";
    // Starts of the first three rows. The page is put together again as what precedes the first,
    // then the second, the first, and the rest from the third on.
    const size_t code = page.find(cell);
    const size_t act = page.find(cell, code + 1);
    const size_t basis = page.find(cell, act + 1);
    page = page.substr(0, code) + page.substr(act, basis - act) + page.substr(code, act - code) +
           page.substr(basis);
    // Done after the swap, since the search above looks for the lower-case tag.
    page = Replaced(Replaced(page, "<tr>", "<TR>"), "</tr>", "</TR>");
    Answer(Stage::ViolationDetail, page);
    EXPECT_THAT(
        view.Rows(ResultTable::ViolationDetail),
        ElementsAre(Row{"13441", "违反禁令标志指示的", "《道路交通安全法》第90条", "3", "200"}));
}

// The blanks inside the phrase are part of it: the same characters without them do not identify
// the page. Both answers share one view, so the log holds two lines at the end.
TEST_F(HandleResponseTest, PagesWithoutTheirPhraseHaltTheQuery) {
    Answer(Stage::ViolationList,
           Replaced(FixturePage("violation_list.http"), "积 分 违 法 信 息", "积分违法信息"));
    ExpectHaltedAt(Stage::ViolationList);
    Answer(Stage::ViolationDetail,
           Replaced(FixturePage("violation_detail.http"), "违 法 行 为 详 细 信 息", ""));
    ExpectHaltedAt(Stage::ViolationDetail);
    EXPECT_THAT(view.log,
                ElementsAre(LogStamp(kNow) + "，查询中止：无法识别网站返回的违法信息页（" +
                                "HTTP/1.1 200 OK）",
                            LogStamp(kNow) + "，查询中止：无法识别网站返回的违法详细信息页（" +
                                "HTTP/1.1 200 OK）"));
    EXPECT_EQ(view.tickStops, 2);  // each halt stops the tick at once
}

TEST_F(HandleResponseTest, BytesThatAreNotCodePage936GoThroughAsTheirStandIns) {
    const std::string bytes = Replaced(ReadFixture("pages/vehicle_unprocessed.http"),
                                       "\xC0\xB6\xC9\xAB", "\xFF\x81\x0A\x80");  // 蓝色
    Answer(Stage::Vehicle, DecodeCp936(bytes));
    const auto rows = view.Rows(ResultTable::Vehicle);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(EncodeCp936(rows[0][2]), "\xFF\x81");  // the LF after the broken pair splits
    EXPECT_EQ(ShownText(rows[0][2]), "\uFFFD\uFFFD");
}

}  // namespace
}  // namespace quorvin
