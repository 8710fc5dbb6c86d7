// What both windows must do alike, driven through WindowDriver: the controls' places and texts,
// the keyboard flow, the handlers, the tables, the log, the clock, config.ini and the error box.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <fstream>
#include <map>
#include <set>

#include "fixtures.h"
#include "form_texts.h"
#include "log_stamp.h"
#include "loopback_server.h"
#include "path_text.h"
#include "provinces.h"
#include "result_tables.h"
#include "settings_file.h"
#include "site.h"
#include "temporary_folder.h"
#include "text.h"
#include "window_driver.h"

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Loops that touch the three result tables run over this array, so one row per table adds up to
// the 3 rows that some tests expect from AllRows().
constexpr ResultTable kTables[] = {ResultTable::Vehicle, ResultTable::Violation,
                                   ResultTable::ViolationDetail};

// Lines count from 0, and a line the text doesn't have comes back empty. For the last line the
// inner find() gives npos, and substr() cuts the huge length down to what is left: Line("a\nb", 1)
// starts at 2 and returns "b".
std::string Line(const std::string& text, int index) {
    size_t from = 0;
    for (int i = 0; i < index && from != std::string::npos; ++i) {
        from = text.find('\n', from);
        // npos must be kept as it is: npos + 1 wraps round to 0, and the search would begin again
        // at the first line.
        from = from == std::string::npos ? from : from + 1;
    }
    return from == std::string::npos ? std::string()
                                     : text.substr(from, text.find('\n', from) - from);
}

// Binary mode keeps "\r\n" as two bytes on Windows too, which a byte-for-byte comparison with the
// written file needs. A file that can't be opened reads as an empty string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The log has no line break after its last line, so the count is the breaks plus one: "a\nb" gives
// 2. Empty text is set apart because the sum would make it 1.
int LineCount(const std::string& text) {
    return text.empty() ? 0 : static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// A window on a config.ini in a folder of its own, whose connections all go to a closed port.
class WindowCase : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the window goes while its folder, the
    // closed port and a server held by a derived fixture still exist. Some tests have called
    // Destroy() or Close() themselves by then, so Destroy() has to accept a window that is already
    // gone.
    void TearDown() override { driver->Destroy(); }

    // The default site is the closed port, so a test that forgets to name a server reaches nobody.
    // Tests with a LoopbackServer take these options and replace the site, and one also raises the
    // read bound.
    EngineOptions Options() const {
        EngineOptions options;
        options.connectBound = 500ms;
        options.readBound = 2000ms;
        options.site = SiteAddress{"127.0.0.1", m_closed.Port()};
        return options;
    }
    fs::path ConfigPath() const { return m_folder / "config.ini"; }
    // The path is the same for every window of one test, so a second Show() reads the config.ini
    // that the first window stored or the test wrote.
    void Show(EngineOptions options) { driver->Show(std::move(options), ConfigPath()); }
    void Show() { Show(Options()); }

    // Sets the texts without asking for a query; a test follows it with Click(), Press() or
    // Pull().
    void Fill(const std::string& plate, const std::string& engine) {
        driver->SetText(Control::Edit1, plate);
        driver->SetText(Control::Edit2, engine);
    }
    // One row in each table, as a query would have left them.
    void FillTables() {
        for (const ResultTable table : kTables) {
            const int row = driver->View().AddRow(table);
            driver->View().SetCaption(table, row, "caption");
            driver->View().AppendSubItem(table, row, "field");
        }
    }
    // The sum over the three tables: 3 after FillTables() on empty tables, 0 once a new query has
    // cleared them.
    size_t AllRows() {
        size_t rows = 0;
        for (const ResultTable table : kTables) {
            rows += driver->Rows(table).size();
        }
        return rows;
    }
    std::string Log() { return driver->Text(Control::Memo1); }

    TemporaryFolder m_temporary;
    // Refers into m_temporary, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    const fs::path& m_folder = m_temporary.Path();
    std::unique_ptr<WindowDriver> driver = MakeWindowDriver();
    ClosedLoopbackPort m_closed;
};

// --- The controls -----------------------------------------------------------------------------

class Form1Layout : public WindowCase {
protected:
    // The test's folder has no config.ini yet, so the layout tests see a window at its design size
    // with empty edits and an empty log.
    void SetUp() override {
        WindowCase::SetUp();
        Show();
    }
};

TEST_F(Form1Layout, InputControlsSitAtTheirPlaces) {
    const std::pair<Control, form::Rect> rows[] = {
        {Control::Edit1, form::kEdit1},
        {Control::Edit2, form::kEdit2},
        {Control::SpeedButton1, form::kSpeedButton1},
    };
    for (const auto& [control, place] : rows) {
        const form::Rect at = driver->Geometry(control);
        // The arrays put the four numbers into one comparison, so a failure prints the whole
        // rectangle. The control is printed as its enum number.
        EXPECT_EQ((std::array{at.left, at.top, at.width, at.height}),
                  (std::array{place.left, place.top, place.width, place.height}))
            << static_cast<int>(control);
    }
    // Left, top and width are compared for the combo box, but not its height; for the two labels
    // below, just the left edge.
    const form::Rect combo = driver->Geometry(Control::ComboBox1);
    EXPECT_EQ((std::array{combo.left, combo.top, combo.width}),
              (std::array{form::kComboBox1.left, form::kComboBox1.top, form::kComboBox1.width}));
    EXPECT_EQ(driver->Geometry(Control::Label1).left, form::kLabel1Left);
    EXPECT_EQ(driver->Geometry(Control::Label2).left, form::kLabel2Left);
    // For Form1 the driver's width and height are those of the client area, the same measure
    // ResizeClient() takes.
    const form::Rect client = driver->Geometry(Control::Form1);
    EXPECT_EQ(client.width, form::kClientWidth);
    EXPECT_EQ(client.height, form::kClientHeight);
}

TEST_F(Form1Layout, CaptionsItemsAndColumns) {
    const std::pair<Control, std::string_view> captions[] = {
        {Control::Form1, "Quorvin(绿色免费软件)"}, {Control::GroupBox1, "查询内容："},
        {Control::GroupBox2, "查询结果："},        {Control::Label1, "车牌号："},
        {Control::Label2, "发动机号/确认码："},    {Control::ComboBox1, "京"},
    };
    for (const auto& [control, caption] : captions) {
        EXPECT_EQ(driver->Text(control), caption) << static_cast<int>(control);
    }
    // The items must follow kProvinces in order, because ProvinceIndex() is a position in this
    // list. The first and last are also checked as literals, so that a change to the table itself
    // doesn't pass unnoticed.
    std::vector<std::string> provinces;
    for (const Province& province : kProvinces) {
        provinces.emplace_back(province.character);
    }
    EXPECT_EQ(driver->ProvinceItems(), provinces);
    EXPECT_EQ(driver->ProvinceItems().front(), "京");
    EXPECT_EQ(driver->ProvinceItems().back(), "台");
    EXPECT_EQ(driver->ProvinceSelection(), 0);
    const std::pair<ResultTable, std::vector<std::string>> columns[] = {
        {ResultTable::Vehicle, {"车牌号", "号牌种类", "颜色", "检验有效期止", "状态"}},
        {ResultTable::Violation, {"序号", "违法时间", "违法地点", "违法行为", "处理情况"}},
        {ResultTable::ViolationDetail,
         {"违法代码", "违法行为", "处罚依据", "违法积分", "罚款金额"}},
    };
    for (const auto& [table, expected] : columns) {
        EXPECT_EQ(driver->ColumnCaptions(table), expected);
        EXPECT_TRUE(driver->Rows(table).empty());
    }
    // Panels 0 and 1 hold fixed texts. Panel 2 is the clock, which changes while the window is
    // open and has its own test.
    EXPECT_EQ(driver->StatusPanel(0), form::kCreditPanel);
    EXPECT_EQ(driver->StatusPanel(1), form::kContactPanel);
    EXPECT_FALSE(driver->QueryTickOn());
    EXPECT_EQ(Log(), "");
}

TEST_F(Form1Layout, TabRunsThroughInputsThenResultsAndFormShowFocusesThePlate) {
    EXPECT_EQ(driver->Focused(), Control::Edit1);
    // The walk starts at the combo box, not at Edit1 where showing the window put the focus, so
    // that six Tabs cover all seven stops. SpeedButton1 isn't among them: Tab passes it by.
    driver->Focus(Control::ComboBox1);
    std::vector<Control> visited = {driver->Focused()};
    for (int i = 0; i < 6; ++i) {
        // Tab goes to the control that has the focus now, so one wrong step shows in the rest of
        // the list as well.
        driver->Press(visited.back(), Key::Tab);
        visited.push_back(driver->Focused());
    }
    EXPECT_EQ(visited,
              (std::vector{Control::ComboBox1, Control::Edit1, Control::Edit2, Control::ListView1,
                           Control::ListView2, Control::ListView3, Control::Memo1}));
}

// The five columns fill the client width exactly, and the first takes what the division leaves
// over: a width of 398 gives 82, 79, 79, 79, 79. Called from a test, a failed ASSERT in here ends
// this helper, not the test.
void ExpectColumnShares(WindowDriver& driver) {
    for (const ResultTable table : kTables) {
        const int width = driver.ClientWidth(table);
        // With a width of 0 the expected shares would all be 0, and a table that was never laid
        // out could pass.
        ASSERT_GT(width, 0) << static_cast<int>(table);
        const std::vector<int> shares = {width / 5 + width % 5, width / 5, width / 5, width / 5,
                                         width / 5};
        EXPECT_EQ(driver.ColumnWidths(table), shares) << static_cast<int>(table);
    }
}

TEST_F(Form1Layout, ColumnsShareTheClientWidthAtDesignSizeAndAfterResize) {
    ExpectColumnShares(*driver);
    // The second size is reached from the first, so the columns are checked after shrinking from
    // 713 to 402 as well as after a resize from the design size.
    for (const auto& [width, height] : {std::pair{713, 480}, std::pair{402, 395}}) {
        driver->ResizeClient(width, height);
        ExpectColumnShares(*driver);
    }
}

TEST_F(Form1Layout, ResizeKeepsHeightsFollowsWidthAndGivesTheLogTheDifference) {
    const std::pair<Control, int> fixed[] = {
        {Control::GroupBox1, form::kInputGroupHeight},
        {Control::ListView1, form::kVehicleTableHeight},
        {Control::ListView2, form::kTableHeight},
        {Control::ListView3, form::kTableHeight},
        {Control::StatusBar1, form::kStatusBarHeight},
    };
    const Control following[] = {Control::GroupBox1, Control::ListView1, Control::ListView2,
                                 Control::ListView3, Control::Memo1,     Control::StatusBar1};
    // Read before the resize, since the checks below are about the difference: 120 more in width
    // for all six controls, and 90 more in height for the log alone.
    std::map<Control, form::Rect> before;
    for (const Control control : following) {
        before[control] = driver->Geometry(control);
    }
    driver->ResizeClient(form::kClientWidth + 120, form::kClientHeight + 90);
    for (const auto& [control, height] : fixed) {
        EXPECT_EQ(driver->Geometry(control).height, height) << static_cast<int>(control);
    }
    for (const Control control : following) {
        EXPECT_EQ(driver->Geometry(control).width, before[control].width + 120)
            << static_cast<int>(control);
    }
    // The log takes the whole 90, which pushes the status bar down by 90 while its own height
    // stays as listed in fixed.
    EXPECT_EQ(driver->Geometry(Control::Memo1).height, before[Control::Memo1].height + 90);
    EXPECT_EQ(driver->Geometry(Control::StatusBar1).top, before[Control::StatusBar1].top + 90);
}

// --- The handlers -----------------------------------------------------------------------------

// How a query is asked for: the button, or Enter in Edit2.
enum class Trigger { Button, EnterInEdit2 };

// Becomes part of the generated test names, where GoogleTest takes letters, digits and
// underscores, so no blanks or hyphens here.
std::string TriggerName(Trigger trigger) {
    return trigger == Trigger::Button ? "Button" : "EnterInEdit2";
}

// Enter has to go to Edit2: in Edit1 it moves the focus on and starts no query.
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

// GoogleTest finds this through the argument's namespace, so it must stay beside BlankCase.
// Without it a failure would print the struct's raw bytes, which are pointers.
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
    // The rows go in after the query has started, because starting one clears the tables. They are
    // there to show that the warning clears nothing.
    FillTables();
    const std::string firstLine = Line(Log(), 0);

    Fill(blank.plate, blank.engine);
    // -1 means the box hasn't been seen yet. The first poll notes the log's length, and the
    // condition then holds once a whole tick's two lines have come on top: noted at 4, it holds at
    // 6. That shows the open box doesn't hold up the query.
    int linesAtOpen = -1;
    // The watch is set before the trigger, since the trigger is what opens the box. The other
    // tests that expect a box keep the same order.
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
    // A new query would have emptied the log, so the same first line shows that the old one is
    // still going on.
    EXPECT_EQ(Line(Log(), 0), firstLine);
    EXPECT_TRUE(driver->QueryTickOn());
    EXPECT_EQ(driver->Text(Control::Edit1), blank.plate);
    EXPECT_EQ(driver->Text(Control::Edit2), blank.engine);
}

// Tabs and blanks count as empty, for the plate and the engine number alike. Each case leaves the
// other edit filled, so one blank edit is enough for the warning.
const BlankCase kBlankCases[] = {
    {"EmptyPlate", "", "E6789"},
    {"BlankPlate", " \t ", "E6789"},
    {"EmptyEngine", "A12345", ""},
    {"BlankEngine", "A12345", "   "},
};

// Four blank inputs times two triggers make eight tests, named like "EmptyPlate_Button". The order
// of the two lists must match the tuple in BlankInput.
INSTANTIATE_TEST_SUITE_P(Cases, BlankInput,
                         ::testing::Combine(::testing::ValuesIn(kBlankCases),
                                            ::testing::Values(Trigger::Button,
                                                              Trigger::EnterInEdit2)),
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
    // Gives a tick started by mistake the time to write to the log before the log is found empty.
    driver->Wait(50ms);
    EXPECT_FALSE(driver->QueryTickOn());
    EXPECT_EQ(Log(), "");
}

struct PriorQuery {
    const char* name;
    // Either a raw HTTP answer or the word "normal", which SetUp() replaces with the fixture page.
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
        // The fixture page is about another plate, so its text is changed to the one these tests
        // ask for, the first province with A12345, and then encoded as the site sends it.
        const std::string normal =
            EncodeCp936(Replaced(FixturePage("vehicle_normal.http"), "沪B67890", "京A12345"));
        const std::string page = std::get<0>(GetParam()).vehiclePage;
        // Replies are given in the order of the requests: an empty one for the portal, then the
        // vehicle page. The server comes before the options because they need its port.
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
    // The tick going off marks the end of the earlier query, whether it halted or finished.
    ASSERT_TRUE(driver->WaitUntil([this] { return !driver->QueryTickOn(); }, 5s));
    // The earlier query leaves at most a vehicle row, so rows are added to all three tables.
    // Otherwise a table that isn't cleared could go unnoticed.
    FillTables();
    driver->View().AppendLogLine("an earlier query");
    Fill(" A12345 ", "E6789");

    Pull(*driver, trigger);

    // Checked straight after the trigger, with no wait: the tables and log are cleared by the
    // press itself, while the start line comes with the first tick.
    EXPECT_EQ(AllRows(), 0u);
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(driver->QueryTickOn());
    // The edits keep what was typed; the engine trims where it needs to.
    EXPECT_EQ(driver->Text(Control::Edit1), " A12345 ");
    // The next tick sends the portal request again, with a new start line.
    ASSERT_TRUE(driver->WaitUntil([this] { return m_site->Requests().size() >= 3; }, 5s));
    ASSERT_TRUE(driver->WaitUntil([this] { return !Log().empty(); }, 5s));
    // Requests 0 and 1 were the earlier query's portal and vehicle requests, so index 2 is the
    // first of the new query. Asking for the portal page shows that it began from the start.
    EXPECT_TRUE(m_site->Requests().at(2).starts_with("GET " + std::string(site::kPortalPage)));
    // The blanks round the plate are expected: the start line shows the plate as typed, " A12345
    // ", right after the province.
    EXPECT_TRUE(Line(Log(), 0).ends_with("：机动车京 A12345 开始查询")) << Log();
}

const PriorQuery kPriorQueries[] = {
    {"Halted", "HTTP/1.1 200 OK\r\n\r\n<html>no such vehicle</html>"},
    {"Finished", "normal"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartQuery,
                         ::testing::Combine(::testing::ValuesIn(kPriorQueries),
                                            ::testing::Values(Trigger::Button,
                                                              Trigger::EnterInEdit2)),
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

// An ordinary push button would take the focus when clicked. This one must leave it in the edit.
TEST_F(WindowCase, TheButtonLeavesTheFocusWhereItWas) {
    Show();
    driver->Focus(Control::Edit2);
    Fill("A12345", "E6789");
    driver->Click();
    EXPECT_EQ(driver->Focused(), Control::Edit2);
    EXPECT_TRUE(driver->QueryTickOn());
    driver->View().StopQueryTick();  // as the engine does when the query ends
    EXPECT_FALSE(driver->QueryTickOn());
}

TEST_F(WindowCase, AQueryAsksForThePortalAndLogsItsStart) {
    LoopbackServer site{{Reply{"HTTP/1.1 200 OK\r\n\r\n<html><body>portal</body></html>"}}};
    // A fixed clock makes the start line's stamp predictable, so the whole line can be compared.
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
    // One reply for each of the four requests, in the order they are sent. A missing or extra
    // request shows in the count checked below, before the bytes are compared.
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
        // The golden files hold markers in place of the two host names, which are filled in from
        // site.h so that both sides use the same constants.
        std::string golden = ReadFixture("requests/request" + std::to_string(stage) + ".http");
        golden = Replaced(golden, "@PORTAL_HOST@", site::kPortalHost);
        golden = Replaced(golden, "@QUERY_HOST@", site::kQueryHost);
        EXPECT_EQ(requests[static_cast<size_t>(stage)], golden) << "request " << stage;
    }
    // Rows of the three tables together, so this total doesn't say which table holds them.
    EXPECT_EQ(AllRows(), 3u);
    EXPECT_EQ(LineCount(Log()), 4);
}

// --- A site that misbehaves -------------------------------------------------------------------

// Against a site that takes the request and never answers, the window goes on: its clock
// ticks, the edits take text, and the query shows its start line and waits.
TEST_F(WindowCase, TheWindowGoesOnWhileTheSiteNeverAnswers) {
    Reply never;
    never.holdOpen = true;
    LoopbackServer site({never});
    EngineOptions options = Options();
    options.site = SiteAddress{"127.0.0.1", site.Port()};
    // The default of 2 s would end the exchange while the clock is being watched for up to 5 s.
    // The end would add to the log, which must still hold one line.
    options.readBound = 60s;
    Show(std::move(options));
    Fill("A12345", "E6789");
    driver->Click();
    ASSERT_TRUE(driver->WaitUntil([&site] { return site.Requests().size() == 1; }, 5s));
    std::set<std::string> clockTexts;
    // The result isn't used: on a timeout the count below fails and shows how many texts were
    // seen. Three different texts mean that the clock moved on at least twice.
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
    // Answers the first query's vehicle request 1 s late, with a page about other results than the
    // second query gets, so that showing it would change the tables.
    Reply late{ReadFixture("pages/vehicle_unprocessed.http")};
    late.delay = 1s;
    // In the order of the requests: portal and late vehicle page for the first query, then portal
    // and vehicle page for the second.
    LoopbackServer site({Reply{""}, late, Reply{""}, Reply{normal}});
    EngineOptions options = Options();
    options.site = SiteAddress{"127.0.0.1", site.Port()};
    Show(std::move(options));
    Fill("A12345", "E6789");
    driver->Click();
    // With the second request in, the first query is waiting for its late answer. Clicking sooner
    // could replace it before it got that far.
    ASSERT_TRUE(driver->WaitUntil([&site] { return site.Requests().size() >= 2; }, 5s));
    Fill("B67890", "E6789");
    driver->Click();
    ASSERT_TRUE(driver->WaitUntil([this] { return !driver->QueryTickOn(); }, 5s));
    // Longer than the 1 s delay, which began before this point, so the late answer is due well
    // within the wait.
    driver->Wait(1500ms);  // the late answer has come and gone
    const Rows vehicle = driver->Rows(ResultTable::Vehicle);
    ASSERT_EQ(vehicle.size(), 1u);
    EXPECT_EQ(vehicle[0][0], "京B67890");
    EXPECT_TRUE(driver->Rows(ResultTable::Violation).empty());
    // Both lines belong to the second query, as the log was cleared when it started.
    EXPECT_EQ(LineCount(Log()), 2);
}

// --- The query view ---------------------------------------------------------------------------

struct ProvinceCase {
    const char* name;
    int select;         // item selected first
    const char* typed;  // then typed over the field; nullptr types nothing
    const char* text;   // province text
    int index;          // province index
};

TEST_F(WindowCase, InputsCrossAsUtf8AsTypedAndTheProvinceAsShown) {
    Show();
    Fill(" a12345 ", "发动机 6789");
    EXPECT_EQ(driver->View().PlateText(), " a12345 ");
    EXPECT_EQ(driver->View().EngineText(), "发动机 6789");
    // Typed text selects no item, even an item's own character once the focus has left.
    const ProvinceCase cases[] = {
        {"first item", 0, nullptr, "京", 0},
        {"selected item", 18, nullptr, "粤", 18},
        {"typed over the selection", 18, "港", "港", -1},
        {"typed another item's character", 3, "沪", "沪", -1},
        {"typed the selected item again", 3, "晋", "晋", -1},
        {"selected again after typing", 5, nullptr, "辽", 5},
    };
    for (const ProvinceCase& c : cases) {
        driver->SelectProvince(c.select);
        if (c.typed != nullptr) {
            driver->SetText(Control::ComboBox1, c.typed);
            // Moving the focus away gives the combo box its chance to match the typed text to an
            // item, which must not happen.
            driver->Focus(Control::Edit1);
        }
        EXPECT_EQ(driver->View().ProvinceText(), c.text) << c.name;
        EXPECT_EQ(driver->View().ProvinceIndex(), c.index) << c.name;
    }
}

TEST_F(WindowCase, RowsFillLeftToRightAndAPartRowStays) {
    Show();
    QueryView& view = driver->View();
    // AddRow() returns the new row's index from 0, which the later calls take. This first row gets
    // no text and reads back as five empty cells.
    EXPECT_EQ(view.AddRow(ResultTable::Violation), 0);
    const int row = view.AddRow(ResultTable::Violation);
    ASSERT_EQ(row, 1);
    view.SetCaption(ResultTable::Violation, row, "1");
    view.AppendSubItem(ResultTable::Violation, row, "2024-03-09 10:00");
    view.AppendSubItem(ResultTable::Violation, row, "长安街");
    EXPECT_EQ(driver->Rows(ResultTable::Violation),
              (Rows{{"", "", "", "", ""}, {"1", "2024-03-09 10:00", "长安街", "", ""}}));
    EXPECT_TRUE(driver->Rows(ResultTable::Vehicle).empty());
    EXPECT_TRUE(driver->Rows(ResultTable::ViolationDetail).empty());
}

TEST_F(WindowCase, SiteTextsAreShownLiterally) {
    Show();
    // Tags, a link and an entity that a control reading rich text would turn into something else.
    // "&amp;" must stay five characters.
    const std::string markup = "<b>粗</b><img src=\"x.png\"><a href=\"http://x/\">链接</a>&amp;";
    driver->View().AppendLogLine("first");
    driver->View().AppendLogLine(markup);
    const int row = driver->View().AddRow(ResultTable::Vehicle);
    driver->View().SetCaption(ResultTable::Vehicle, row, markup);
    EXPECT_EQ(Log(), "first\n" + markup);
    EXPECT_EQ(driver->Rows(ResultTable::Vehicle).at(0).at(0), markup);
}

TEST_F(WindowCase, TheLogKeepsItsLastTenThousandLines) {
    Show();
    for (int line = 0; line < form::kLogLineLimit + 5; ++line) {
        driver->View().AppendLogLine("line " + std::to_string(line));
    }
    const std::string log = Log();
    EXPECT_EQ(LineCount(log), form::kLogLineLimit);
    EXPECT_EQ(Line(log, 0), "line 5");
    EXPECT_EQ(Line(log, form::kLogLineLimit - 1),
              "line " + std::to_string(form::kLogLineLimit + 4));
}

// --- The clock --------------------------------------------------------------------------------

struct TimeCase {
    const char* name;
    int hour, minute, second;
};

TEST_F(WindowCase, TheClockShowsTheInjectedTimeAndTheDateAloneAtMidnight) {
    const TimeCase cases[] = {{"ordinary", 14, 5, 7}, {"midnight", 0, 0, 0}};
    for (const TimeCase& c : cases) {
        // 2024-03-09 at that local time.
        std::tm local{};
        // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 are March 2024. A tm_isdst of
        // -1 lets mktime work out whether summer time applies, and the time means the same in
        // whatever zone the test runs.
        local.tm_year = 124;
        local.tm_mon = 2;
        local.tm_mday = 9;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        local.tm_isdst = -1;
        // The quarter second must not show: the clock's text is in whole seconds.
        const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local)) + 250ms;
        EngineOptions options = Options();
        options.clock = [when] { return when; };
        Show(std::move(options));
        const std::string text = driver->StatusPanel(2);
        EXPECT_EQ(text, driver->ClockText(when)) << c.name;
        // At midnight the date alone: a second later the time follows it.
        EXPECT_EQ(driver->ClockText(when + 1s).starts_with(text + " "), c.hour == 0)
            << c.name << ": " << text;
        driver->Destroy();
    }
}

// --- config.ini -------------------------------------------------------------------------------

TEST_F(WindowCase, CreationFillsTheEditsFromTheFileOrLeavesThemEmpty) {
    Show();
    EXPECT_EQ(driver->Text(Control::Edit1), "");
    EXPECT_EQ(driver->Text(Control::Edit2), "");
    driver->Destroy();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the window reads it.
    std::ofstream(ConfigPath(), std::ios::binary) << "[CAR]\r\nCarCode=A12345\r\nEngCode=E6789\r\n";
    Show();
    EXPECT_EQ(driver->Text(Control::Edit1), "A12345");
    EXPECT_EQ(driver->Text(Control::Edit2), "E6789");
}

TEST_F(WindowCase, ClosingStoresTheTrimmedEditsAndANewWindowGetsThemBack) {
    Show();
    Fill("  B67890 ", "\tE123  ");
    EXPECT_TRUE(driver->Close());
    // Read from the file itself, so the trimming is seen in what was stored and not just in what
    // the next window shows.
    EXPECT_EQ(ReadSetting(ConfigPath(), "car", "CarCode"), "B67890");
    EXPECT_EQ(ReadSetting(ConfigPath(), "car", "EngCode"), "E123");
    Show();
    EXPECT_EQ(driver->Text(Control::Edit1), "B67890");
    EXPECT_EQ(driver->Text(Control::Edit2), "E123");
}

TEST_F(WindowCase, EveryCloseFailsWithTheErrorUntilTheFileCanBeWritten) {
    Show();
    driver->SetText(Control::Edit1, "A12345");
    // A folder where config.ini should be: it cannot be written as a file.
    ASSERT_TRUE(fs::create_directory(ConfigPath()));
    // Twice, because a first failure must not make the second close go through without saving or
    // without the boxes.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The error, then the question whether to close without saving: No keeps the window.
        const auto answer = driver->WatchBoxes([] { return true; }, {Answer::Ok, Answer::No});
        EXPECT_FALSE(driver->Close());
        ASSERT_TRUE(answer->Answered());
        const Box& error = answer->All().at(0);
        EXPECT_EQ(error.icon, Box::Icon::Error);
        EXPECT_EQ(error.text, "Unable to write to " + PathToUtf8(ConfigPath()) + ".");
        const Box& question = answer->All().at(1);
        EXPECT_EQ(question.icon, Box::Icon::Question);
        EXPECT_EQ(question.text, form::kCloseWithoutSaving);
        EXPECT_EQ(question.buttons, (std::vector<std::string>{"Yes", "No"}));
        EXPECT_EQ(question.defaultButton, "No");
        EXPECT_EQ(driver->Text(Control::Edit1), "A12345");  // the window is still there
    }
    // With the empty folder out of the way the same window can write its file, so the text that
    // outlived both failures is stored.
    fs::remove(ConfigPath());
    EXPECT_TRUE(driver->Close());
    EXPECT_EQ(ReadSetting(ConfigPath(), "car", "CarCode"), "A12345");
}

TEST_F(WindowCase, TheUserMayCloseWithoutSavingWhenTheFileCannotBeWritten) {
    Show();
    driver->SetText(Control::Edit1, "A12345");
    ASSERT_TRUE(fs::create_directory(ConfigPath()));
    const auto answer = driver->WatchBoxes([] { return true; }, {Answer::Ok, Answer::Yes});
    EXPECT_TRUE(driver->Close());
    EXPECT_TRUE(answer->Answered());
    // The folder is still there: closing without saving put nothing in its place.
    EXPECT_TRUE(fs::is_directory(ConfigPath()));
}

TEST_F(WindowCase, BytesThatDoNotDecodeShowAsReplacementsAndGoBackUnchanged) {
    // Two literals, because a hex escape takes as many hex digits as follow: "\xfe2" would be read
    // as one escape and not as a byte and the digit 2.
    const std::string value =
        "A1\xff\xfe"
        "2\x80\x81";
    const std::string bytes = "[Car]\r\nCarCode=" + value + "\r\nEngCode=E1\r\n";
    std::ofstream(ConfigPath(), std::ios::binary) << bytes;
    Show();
    // "\xfe" before "2" and the last "\x81" decode to no character on any system.
    EXPECT_EQ(driver->Text(Control::Edit1), ShownText(DecodeCp936(value)));
    // The end of the value as shown: "\xfe" gives a replacement character, "2" stays, "\x80" is
    // the euro sign and "\x81" gives another replacement. What "\xff" shows as is left to the
    // comparison above.
    EXPECT_NE(driver->Text(Control::Edit1)
                  .find("\uFFFD"
                        "2\u20AC\uFFFD"),
              std::string::npos);
    // The view returns the decoded value, not the replacement characters on show. Those would have
    // lost which bytes they stood for, and the untouched value could not go back into the file
    // unchanged.
    EXPECT_EQ(driver->View().PlateText(), DecodeCp936(value));  // what is sent
    ASSERT_TRUE(driver->Close());
    // The whole file is compared, so the section's spelling and the line ends must come through as
    // well.
    EXPECT_EQ(ReadBytes(ConfigPath()), bytes);
    driver->Destroy();

    // An edited value is stored as the edit shows it.
    Show();
    driver->SetText(Control::Edit1, "B2");
    ASSERT_TRUE(driver->Close());
    EXPECT_EQ(ReadSetting(ConfigPath(), "car", "CarCode"), "B2");
}

TEST_F(WindowCase, RowsAndLogShowBytesThatDidNotDecodeAsReplacements) {
    Show();
    const std::string broken = DecodeCp936("\xff\x81");
    driver->View().AppendLogLine("log " + broken);
    const int row = driver->View().AddRow(ResultTable::Vehicle);
    // A caption of replacement characters alone reads back empty under Wine: "c" leads it.
    driver->View().SetCaption(ResultTable::Vehicle, row, "c" + broken);
    driver->View().AppendSubItem(ResultTable::Vehicle, row, "x" + broken);
    EXPECT_EQ(Log(), "log \uFFFD\uFFFD");
    EXPECT_EQ(driver->Rows(ResultTable::Vehicle).at(0).at(0), "c\uFFFD\uFFFD");
    EXPECT_EQ(driver->Rows(ResultTable::Vehicle).at(0).at(1), "x\uFFFD\uFFFD");
}

// --- The error box and the handler guard ------------------------------------------------------

// The caption is the executable's name without its extension.
constexpr std::string_view kCaption = "window_tests";

// shown is the text expected in the box for message, after the full stop rule.
struct MessageCase {
    const char* name;
    const char* message;
    const char* shown;
};

// The last character decides. Letters, digits, a slash, ">" and a Chinese character get a full
// stop; a closing bracket, a full stop, a hyphen and a blank don't. So "code 0" becomes "code 0."
// and "dash -" stays.
TEST_F(WindowCase, ErrorBoxCaptionIconButtonAndFullStopRule) {
    const MessageCase cases[] = {
        {"ends in a bracket", "List index out of bounds (3)", "List index out of bounds (3)"},
        {"ends in a letter", "err find file", "err find file."},
        {"ends in a path", "Unable to write to /tmp/q/config.ini",
         "Unable to write to /tmp/q/config.ini."},
        {"ends in a full stop", "Already ended.", "Already ended."},
        {"ends in a hyphen", "dash -", "dash -"},
        {"ends in a blank", "blank ", "blank "},
        {"ends in a slash", "folder/", "folder/."},
        {"ends in a digit", "code 0", "code 0."},
        {"ends in a Chinese character", "无法连接", "无法连接."},
        {"markup stays text", "<b>x</b>", "<b>x</b>."},
    };
    for (const MessageCase& c : cases) {
        const auto answer = driver->WatchNextBox([] { return true; });
        driver->ShowError(c.message);
        ASSERT_TRUE(answer->Answered()) << c.name;
        EXPECT_EQ(answer->What().text, c.shown) << c.name;
        EXPECT_EQ(answer->What().caption, kCaption) << c.name;
        EXPECT_EQ(answer->What().icon, Box::Icon::Error) << c.name;
        EXPECT_EQ(answer->What().buttons, std::vector<std::string>{"OK"}) << c.name;
    }
}

TEST_F(WindowCase, TheHandlerGuardShowsWhatEscapesAndGoesOn) {
    struct GuardCase {
        const char* name;
        // Each lambda has a type of its own; std::function lets them share one array.
        std::function<void()> body;
        const char* shown;
    };
    // The messages pass through the same full stop rule as ShowError(): "err find file" gains one,
    // the text ending in ")" doesn't. An int carries no message, so a fixed text is shown for it.
    const GuardCase cases[] = {
        {"engine error", [] { throw ListIndexError(3); }, "List index out of bounds (3)"},
        {"settings error", [] { throw SettingsError("err find file"); }, "err find file."},
        {"anything else", [] { throw 42; }, "Unknown exception."},
    };
    for (const GuardCase& c : cases) {
        const auto answer = driver->WatchNextBox([] { return true; });
        // false means that the body threw and the exception stopped at the guard, with its text in
        // a box.
        EXPECT_FALSE(driver->RunGuarded(c.body)) << c.name;
        ASSERT_TRUE(answer->Answered()) << c.name;
        EXPECT_EQ(answer->What().text, c.shown) << c.name;
    }
    // After three failures the guard still runs a body. The flag shows that it was really called,
    // which the returned true alone would not.
    bool ran = false;
    EXPECT_TRUE(driver->RunGuarded([&ran] { ran = true; }));
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace quorvin::testing
