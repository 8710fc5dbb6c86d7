// What both windows do with the user's actions: the button and Enter reach the handlers, a
// blank input's warning comes while a query goes on behind it, a query clears the window and
// asks the site for its pages from the window's own inputs.
#include "base/log_stamp.h"
#include "base/text.h"
#include "form/form_texts.h"
#include "query/site.h"
#include "tests/support/fixtures.h"
#include "tests/window/window_case.h"

namespace quorvin::testing {
namespace {

// How a query is asked for: the button, or Enter in Edit2.
enum class Trigger { Button, EnterInEdit2 };

std::string TriggerName(Trigger trigger) {
    return trigger == Trigger::Button ? "Button" : "EnterInEdit2";
}

void Pull(WindowDriver& driver, Trigger trigger) {
    if (trigger == Trigger::Button) {
        driver.Click();
    } else {
        driver.Press(Control::Edit2, Key::Enter);
    }
}

struct BlankCase {
    const char* name;
    const char* plate;
    const char* engine;
};

void PrintTo(const BlankCase& blank, std::ostream* out) {
    *out << blank.name;
}

class BlankInput : public WindowCase,
                   public ::testing::WithParamInterface<std::tuple<BlankCase, Trigger>> {};

// Blank input: the warning, and nothing else happens, even to a query under way.
TEST_P(BlankInput, WarnsAndLeavesTheQueryUnderWayGoingOn) {
    const auto& [blank, trigger] = GetParam();
    Show();
    // A query under way: every tick is refused by the closed port and logs two lines.
    Fill("A12345", "E6789");
    driver->Click();
    ASSERT_TRUE(driver->WaitUntil([this] { return LineCount(Log()) >= 2; }, 5s));
    FillTables();
    const std::string firstLine = Line(Log(), 0);

    Fill(blank.plate, blank.engine);
    int linesAtOpen = -1;
    const auto answer = driver->WatchNextBox([&] {
        if (linesAtOpen < 0) {
            linesAtOpen = LineCount(Log());
        }
        return LineCount(Log()) >= linesAtOpen + 2;  // ticks keep arriving behind the box
    });
    Pull(*driver, trigger);

    ASSERT_TRUE(answer->Answered());
    EXPECT_TRUE(answer->ConditionHeld());
    EXPECT_EQ(answer->What().caption, form::kWarningCaption);
    EXPECT_EQ(answer->What().text, form::kInputWarning);
    EXPECT_EQ(answer->What().icon, Box::Icon::None);
    EXPECT_EQ(answer->What().buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(AllRows(), 3u);
    EXPECT_EQ(Line(Log(), 0), firstLine);
    EXPECT_TRUE(driver->QueryTickOn());
    EXPECT_EQ(driver->Text(Control::Edit1), blank.plate);
    EXPECT_EQ(driver->Text(Control::Edit2), blank.engine);
}

// Which blank input the rules refuse is tested with them; here each way of asking meets one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlankInput,
    ::testing::Values(std::tuple{BlankCase{"BlankPlate", " \t ", "E6789"}, Trigger::Button},
                      std::tuple{BlankCase{"EmptyEngine", "A12345", ""}, Trigger::EnterInEdit2}),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               TriggerName(std::get<1>(info.param));
    });

TEST_F(WindowCase, WarningWhileIdleLeavesTheTickOffAndTheWindowAlone) {
    Show();
    Fill("A12345", "");
    const auto answer = driver->WatchNextBox([] { return true; });
    driver->Click();
    EXPECT_TRUE(answer->Answered());
    driver->Wait(50ms);
    EXPECT_FALSE(driver->QueryTickOn());
    EXPECT_EQ(Log(), "");
}

struct PriorQuery {
    const char* name;
    const char* vehiclePage;  // what the site answers the vehicle lookup
};

void PrintTo(const PriorQuery& prior, std::ostream* out) {
    *out << prior.name;
}

class StartQuery : public WindowCase,
                   public ::testing::WithParamInterface<std::tuple<PriorQuery, Trigger>> {
protected:
    void SetUp() override {
        WindowCase::SetUp();
        const std::string normal =
            EncodeCp936(Replaced(FixturePage("vehicle_normal.http"), "沪B67890", "京A12345"));
        const std::string page = std::get<0>(GetParam()).vehiclePage;
        m_site = std::make_unique<LoopbackServer>(
            std::vector<Reply>{Reply{""}, Reply{page == "normal" ? normal : page}});
        EngineOptions options = Options();
        options.site = SiteAddress{"127.0.0.1", m_site->Port()};
        Show(std::move(options));
    }

    std::unique_ptr<LoopbackServer> m_site;
};

TEST_P(StartQuery, ClearsTablesAndLogAndStartsAtTheFirstStage) {
    const auto& [prior, trigger] = GetParam();
    // The earlier query: it halts at an unknown vehicle's page, or ends after a vehicle row.
    Fill("A12345", "E6789");
    driver->Click();
    ASSERT_TRUE(driver->WaitUntil([this] { return !driver->QueryTickOn(); }, 5s));
    FillTables();
    driver->Controls().AppendLogLine("an earlier query");
    Fill(" A12345 ", "E6789");

    Pull(*driver, trigger);

    EXPECT_EQ(AllRows(), 0u);
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(driver->QueryTickOn());
    // The edits keep what was typed; the engine trims where it needs to.
    EXPECT_EQ(driver->Text(Control::Edit1), " A12345 ");
    // The next tick sends the portal request again, with a new start line.
    ASSERT_TRUE(driver->WaitUntil([this] { return m_site->Requests().size() >= 3; }, 5s));
    ASSERT_TRUE(driver->WaitUntil([this] { return !Log().empty(); }, 5s));
    EXPECT_TRUE(m_site->Requests().at(2).starts_with("GET " + std::string(site::kPortalPage)));
    EXPECT_TRUE(Line(Log(), 0).ends_with("：机动车京 A12345 开始查询")) << Log();
}

// That a query starts over whatever the last one did is tested with the rules; here each way of
// asking meets one.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartQuery,
    ::testing::Values(std::tuple{PriorQuery{"Halted",
                                            "HTTP/1.1 200 OK\r\n\r\n<html>no such vehicle</html>"},
                                 Trigger::Button},
                      std::tuple{PriorQuery{"Finished", "normal"}, Trigger::EnterInEdit2}),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               TriggerName(std::get<1>(info.param));
    });

TEST_F(WindowCase, EnterInTheFirstEditMovesToTheSecond) {
    Show();
    EXPECT_EQ(driver->Focused(), Control::Edit1);  // FormShow
    driver->Press(Control::Edit1, Key::Enter);
    EXPECT_EQ(driver->Focused(), Control::Edit2);
    EXPECT_FALSE(driver->QueryTickOn());
}

TEST_F(WindowCase, TheButtonLeavesTheFocusWhereItWas) {
    Show();
    driver->Focus(Control::Edit2);
    Fill("A12345", "E6789");
    driver->Click();
    EXPECT_EQ(driver->Focused(), Control::Edit2);
    EXPECT_TRUE(driver->QueryTickOn());
    driver->Controls().StopQueryTick();  // as Form1 does when the query ends
    EXPECT_FALSE(driver->QueryTickOn());
}

TEST_F(WindowCase, AQueryAsksForThePortalAndLogsItsStart) {
    LoopbackServer site{{Reply{"HTTP/1.1 200 OK\r\n\r\n<html><body>portal</body></html>"}}};
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1'710'000'000));
    EngineOptions options = Options();
    options.site = SiteAddress{"127.0.0.1", site.Port()};
    options.clock = [when] { return when; };
    Show(std::move(options));
    Fill("A12345", "E6789");
    driver->Click();
    // The vehicle request follows the portal page; the loopback server does not know it, so
    // the query halts there.
    ASSERT_TRUE(driver->WaitUntil([&site] { return site.Requests().size() >= 2; }, 5s));
    const std::string portal = site.Requests().front();
    EXPECT_EQ(portal.substr(0, portal.find("\r\n")),
              "GET " + std::string(site::kPortalPage) + " HTTP/1.1");
    EXPECT_NE(portal.find("\r\nHost: " + std::string(site::kPortalHost) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(Line(Log(), 0), LogStamp(when) + "：机动车京A12345开始查询");
}

// The requests of a whole query from the window's own inputs, byte for byte as the golden
// requests of the engine's tests (made with the same inputs and answer pages).
TEST_F(WindowCase, AWholeQuerySendsTheFourRequestsByteForByte) {
    LoopbackServer site({
        Reply{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
        Reply{ReadFixture("pages/vehicle_unprocessed.http")},
        Reply{ReadFixture("pages/violation_list.http")},
        Reply{ReadFixture("pages/violation_detail.http")},
    });
    EngineOptions options = Options();
    options.site = SiteAddress{"127.0.0.1", site.Port()};
    Show(std::move(options));
    Fill("a12345", "12345六");
    driver->Click();
    ASSERT_TRUE(driver->WaitUntil([this] { return !driver->QueryTickOn(); }, 10s));
    const std::vector<std::string> requests = site.Requests();
    ASSERT_EQ(requests.size(), 4u);
    for (int stage = 0; stage < 4; ++stage) {
        std::string golden = ReadFixture("requests/request" + std::to_string(stage) + ".http");
        golden = Replaced(golden, "@PORTAL_HOST@", site::kPortalHost);
        golden = Replaced(golden, "@QUERY_HOST@", site::kQueryHost);
        EXPECT_EQ(requests[static_cast<size_t>(stage)], golden) << "request " << stage;
    }
    EXPECT_EQ(AllRows(), 3u);
    EXPECT_EQ(LineCount(Log()), 4);
}

}  // namespace
}  // namespace quorvin::testing
