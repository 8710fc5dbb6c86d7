// Both windows against a site that misbehaves: they go on while it never answers, a new query
// leaves the old one's late answer unshown, and a query shows what it sent whatever the user
// types while it runs.
#include <set>

#include "base/text.h"
#include "tests/support/fixtures.h"
#include "tests/support/unresolvable_host.h"
#include "tests/window/window_case.h"

namespace quorvin::testing {
namespace {

// Against a site that takes the request and never answers, the window goes on: its clock
// ticks, the edits take text, and the query shows its start line and waits.
TEST_F(WindowCase, TheWindowGoesOnWhileTheSiteNeverAnswers) {
    Reply never;
    never.holdOpen = true;
    LoopbackServer site({never});
    EngineOptions options = Options();
    options.site = SiteAddress{"127.0.0.1", site.Port()};
    options.readBound = 60s;
    Show(std::move(options));
    Fill("A12345", "E6789");
    driver->Click();
    ASSERT_TRUE(driver->WaitUntil([&site] { return site.Requests().size() == 1; }, 5s));
    std::set<std::string> clockTexts;
    driver->WaitUntil(
        [&] {
            clockTexts.insert(driver->StatusPanel(2));
            return clockTexts.size() >= 3;
        },
        5s);
    EXPECT_GE(clockTexts.size(), 3u);  // a window that froze shows one
    driver->SetText(Control::Edit2, "E1");
    EXPECT_EQ(driver->Text(Control::Edit2), "E1");
    EXPECT_EQ(LineCount(Log()), 1);
    EXPECT_TRUE(driver->QueryTickOn());
}

// A new query during an exchange: the old answer, when it comes, is never shown.
TEST_F(WindowCase, ANewQueryAbandonsTheOneInFlight) {
    const std::string normal =
        EncodeCp936(Replaced(FixturePage("vehicle_normal.http"), "沪B67890", "京B67890"));
    Reply late{ReadFixture("pages/vehicle_unprocessed.http")};
    late.delay = 1s;
    LoopbackServer site({Reply{""}, late, Reply{""}, Reply{normal}});
    EngineOptions options = Options();
    options.site = SiteAddress{"127.0.0.1", site.Port()};
    Show(std::move(options));
    Fill("A12345", "E6789");
    driver->Click();
    ASSERT_TRUE(driver->WaitUntil([&site] { return site.Requests().size() >= 2; }, 5s));
    Fill("B67890", "E6789");
    driver->Click();
    ASSERT_TRUE(driver->WaitUntil([this] { return !driver->QueryTickOn(); }, 5s));
    driver->Wait(1500ms);  // the late answer has come and gone
    const Rows vehicle = driver->Rows(ResultTable::Vehicle);
    ASSERT_EQ(vehicle.size(), 1u);
    EXPECT_EQ(vehicle[0][0], "京B67890");
    EXPECT_TRUE(driver->Rows(ResultTable::Violation).empty());
    EXPECT_EQ(LineCount(Log()), 2);
}

// Edits made while the site is answering change nothing of the query under way: its rows are
// those of the vehicle it asked for, and its start line named what it sent.
TEST_F(WindowCase, EditsWhileTheAnswerIsOnItsWayLeaveTheQueryAsSent) {
    Reply vehicle{ReadFixture("pages/vehicle_normal.http")};  // 沪B67890
    vehicle.delay = 500ms;
    LoopbackServer site({Reply{""}, vehicle});
    EngineOptions options = Options();
    options.site = SiteAddress{"127.0.0.1", site.Port()};
    Show(std::move(options));
    driver->ChooseProvince(8);  // 沪
    Fill("b67890", "E6789");
    driver->Click();
    ASSERT_TRUE(driver->WaitUntil([&site] { return site.Requests().size() >= 2; }, 5s));
    // A plate that is still a prefix of the one the site prints, and another province.
    driver->SetText(Control::Edit1, "b6789");
    driver->ChooseProvince(0);  // 京
    ASSERT_TRUE(driver->WaitUntil([this] { return !driver->QueryTickOn(); }, 5s));
    const Rows rows = driver->Rows(ResultTable::Vehicle);
    ASSERT_EQ(rows.size(), 1u) << Log();
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"沪B67890", "小型汽车", "蓝色", "2027-06-30", "正常"}));
    EXPECT_TRUE(Line(Log(), 0).ends_with("：机动车沪b67890开始查询")) << Log();
    EXPECT_NE(site.Requests().at(1).find("&carno=b67890&"), std::string::npos);
}

// A query that halts without an error box says why in the log's last line, on both windows.
TEST_F(WindowCase, AHaltSaysWhyInTheLog) {
    LoopbackServer unknown({Reply{""}, Reply{"HTTP/1.1 200 OK\r\n\r\n没有找到该车辆的信息"}});
    LoopbackServer moved(
        {Reply{"HTTP/1.1 301 Moved Permanently\r\nLocation: https://q.test/\r\n\r\n"}});
    const struct {
        const char* name;
        SiteAddress site;
        std::string reason;
    } cases[] = {
        {"unknown vehicle",
         {"127.0.0.1", unknown.Port()},
         "，查询中止：无法识别网站返回的车辆信息页（HTTP/1.1 200 OK）"},
        {"moved to https",
         {"127.0.0.1", moved.Port()},
         "，查询中止：无法识别网站返回的车辆信息页（HTTP/1.1 301 Moved Permanently），网站已转到 "
         "https://q.test/"},
        {"name not found",
         {std::string(kUnresolvableHost), 80},
         "，查询中止：无法解析网站的域名 " + std::string(kUnresolvableHost)},
    };
    for (const auto& c : cases) {
        EngineOptions options = Options();
        options.site = c.site;
        Show(std::move(options));
        Fill("A12345", "E6789");
        driver->Click();
        ASSERT_TRUE(driver->WaitUntil([this] { return !driver->QueryTickOn(); }, 5s)) << c.name;
        const std::string log = Log();
        EXPECT_EQ(LineCount(log), 2) << log;  // the start line, and why it halted
        EXPECT_TRUE(Line(log, LineCount(log) - 1).ends_with(c.reason)) << c.name << ": " << log;
        driver->Destroy();
    }
}

// The detail page of a violation whose code is `code`.
std::string DetailPage(std::string_view code) {
    return Replaced(ReadFixture("pages/violation_detail.http"), "13441", code);
}

// A query whose list holds three violations, then the details that selections ask for.
std::vector<Reply> ThreeViolations(std::vector<Reply> selected) {
    std::vector<Reply> replies = {Reply{""}, Reply{ReadFixture("pages/vehicle_unprocessed.http")},
                                  Reply{ReadFixture("pages/violation_list_three.http")},
                                  Reply{DetailPage("13441")}};
    replies.insert(replies.end(), selected.begin(), selected.end());
    return replies;
}

std::string DetailCode(WindowDriver& driver) {
    const Rows rows = driver.Rows(ResultTable::ViolationDetail);
    return rows.size() == 1 ? rows[0][0] : std::string();
}

// Every violation is listed with the first one's detail; selecting the third shows its detail
// once its request has been answered.
TEST_F(WindowCase, EveryViolationIsListedAndASelectedOnesDetailShown) {
    LoopbackServer site(ThreeViolations({Reply{DetailPage("10390")}}));
    EngineOptions options = Options();
    options.site = SiteAddress{"127.0.0.1", site.Port()};
    Show(std::move(options));
    Fill("A12345", "E6789");
    driver->Click();
    ASSERT_TRUE(driver->WaitUntil([this] { return !driver->QueryTickOn(); }, 5s));
    EXPECT_EQ(driver->Rows(ResultTable::Violation).size(), 3u);
    EXPECT_EQ(DetailCode(*driver), "13441");
    driver->SelectRow(ResultTable::Violation, 2);
    ASSERT_TRUE(driver->WaitUntil(
        [&] { return !driver->QueryTickOn() && DetailCode(*driver) == "10390"; }, 5s))
        << Log();
    EXPECT_TRUE(site.Requests().at(4).starts_with("GET /jgjww/wzcx/wzcx_detail.jsp?id=3 "));
    EXPECT_NE(Line(Log(), LineCount(Log()) - 1).find("，系统提示：违法代码：10390、"),
              std::string::npos);
}

// Selections made one after another while a detail is on its way: only the last one asked for
// is shown.
TEST_F(WindowCase, QuickSelectionsShowOnlyTheLastOneAskedFor) {
    Reply slow{DetailPage("20001")};
    slow.delay = 500ms;
    LoopbackServer site(ThreeViolations({slow, Reply{DetailPage("20002")}}));
    EngineOptions options = Options();
    options.site = SiteAddress{"127.0.0.1", site.Port()};
    Show(std::move(options));
    Fill("A12345", "E6789");
    driver->Click();
    ASSERT_TRUE(driver->WaitUntil([this] { return !driver->QueryTickOn(); }, 5s));
    driver->SelectRow(ResultTable::Violation, 1);
    ASSERT_TRUE(driver->WaitUntil([&] { return site.Requests().size() == 5; }, 5s));
    driver->SelectRow(ResultTable::Violation, 2);
    ASSERT_TRUE(driver->WaitUntil(
        [&] { return !driver->QueryTickOn() && DetailCode(*driver) == "20002"; }, 5s));
    driver->Wait(800ms);  // the slow answer has come and gone
    EXPECT_EQ(DetailCode(*driver), "20002");
    EXPECT_EQ(Log().find("20001"), std::string::npos);
}

// The pointer says "working" while the query is under way, and is the ordinary one again once
// the query has ended, halted, or (after an abandon) the query that replaced it has.
TEST_F(WindowCase, ThePointerIsBusyWhileAQueryIsUnderWay) {
    const std::string normal =
        EncodeCp936(Replaced(FixturePage("vehicle_normal.http"), "沪B67890", "京A12345"));
    Reply slow{"HTTP/1.1 200 OK\r\n\r\nno such vehicle"};
    slow.delay = 300ms;
    const struct {
        const char* name;
        std::vector<Reply> site;
        int clicks;
    } cases[] = {
        {"ends", {Reply{""}, Reply{normal}}, 1},
        {"halts", {Reply{""}, slow}, 1},
        {"abandoned for a new query", {Reply{""}, slow, Reply{""}, Reply{normal}}, 2},
    };
    for (const auto& c : cases) {
        LoopbackServer site(c.site);
        EngineOptions options = Options();
        options.site = SiteAddress{"127.0.0.1", site.Port()};
        Show(std::move(options));
        EXPECT_FALSE(driver->BusyPointer()) << c.name;
        Fill("A12345", "E6789");
        for (int click = 0; click < c.clicks; ++click) {
            driver->Click();
            EXPECT_TRUE(driver->BusyPointer()) << c.name;
            ASSERT_TRUE(driver->WaitUntil([&] { return site.Connections() >= 2 * click + 2; }, 5s));
        }
        EXPECT_TRUE(driver->WaitUntil([this] { return !driver->QueryTickOn(); }, 5s)) << c.name;
        EXPECT_FALSE(driver->BusyPointer()) << c.name;
        driver->Destroy();
    }
}

}  // namespace
}  // namespace quorvin::testing
