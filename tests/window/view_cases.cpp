// What both windows' controls do with what crosses form::Controls: inputs read as typed, rows
// and log lines shown as plain text, the log's limit, the clock, copying rows with the mouse or
// the keyboard alone, and cells of megabytes.
#include <ctime>

#include "form/elided_text.h"
#include "form/form_layout.h"
#include "form/form_texts.h"
#include "tests/support/fixtures.h"
#include "tests/support/huge_cells.h"
#include "tests/window/window_case.h"

namespace quorvin::testing {
namespace {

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
    EXPECT_EQ(driver->Form().Inputs().plate, " a12345 ");
    EXPECT_EQ(driver->Form().Inputs().engine, "发动机 6789");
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
            driver->Focus(Control::Edit1);
        }
        EXPECT_EQ(driver->Form().Inputs().provinceText, c.text) << c.name;
        EXPECT_EQ(driver->Form().Inputs().provinceIndex, c.index) << c.name;
    }
}

TEST_F(WindowCase, RowsAreAddedEmptyAndFilledCellByCell) {
    Show();
    form::Controls& controls = driver->Controls();
    EXPECT_EQ(controls.AddRow(ResultTable::Violation), 0);
    const int row = controls.AddRow(ResultTable::Violation);
    ASSERT_EQ(row, 1);
    controls.SetCell(ResultTable::Violation, row, 0, "1");
    controls.SetCell(ResultTable::Violation, row, 1, "2024-03-09 10:00");
    controls.SetCell(ResultTable::Violation, row, 2, "长安街");
    EXPECT_EQ(driver->Rows(ResultTable::Violation),
              (Rows{{"", "", "", "", ""}, {"1", "2024-03-09 10:00", "长安街", "", ""}}));
    EXPECT_TRUE(driver->Rows(ResultTable::Vehicle).empty());
    EXPECT_TRUE(driver->Rows(ResultTable::ViolationDetail).empty());
}

TEST_F(WindowCase, SiteTextsAreShownLiterally) {
    Show();
    const std::string markup = "<b>粗</b><img src=\"x.png\"><a href=\"http://x/\">链接</a>&amp;";
    driver->Controls().AppendLogLine("first");
    driver->Controls().AppendLogLine(markup);
    const int row = driver->Controls().AddRow(ResultTable::Vehicle);
    driver->Controls().SetCell(ResultTable::Vehicle, row, 0, markup);
    EXPECT_EQ(Log(), "first\n" + markup);
    EXPECT_EQ(driver->Rows(ResultTable::Vehicle).at(0).at(0), markup);
}

TEST_F(WindowCase, TheLogKeepsItsLastTenThousandLines) {
    Show();
    for (int line = 0; line < kLogLineLimit + 5; ++line) {
        driver->Controls().AppendLogLine("line " + std::to_string(line));
    }
    const std::string log = Log();
    EXPECT_EQ(LineCount(log), kLogLineLimit);
    EXPECT_EQ(Line(log, 0), "line 5");
    EXPECT_EQ(Line(log, kLogLineLimit - 1), "line " + std::to_string(kLogLineLimit + 4));
}

// The clock panel shows the injected time as the window formats it in the user's locale (the
// date alone at midnight is the rules').
TEST_F(WindowCase, TheClockShowsTheInjectedTime) {
    std::tm local{};
    local.tm_year = 124;
    local.tm_mon = 2;
    local.tm_mday = 9;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local)) + 250ms;
    EngineOptions options = Options();
    options.clock = [when] { return when; };
    Show(std::move(options));
    EXPECT_EQ(driver->StatusPanel(2), driver->ClockText(when));
}

// A query of 京A12345 against a site on loopback that gives `pages` (the vehicle, the list and
// the detail; the portal's answer goes before them), to its end.
class QueriedWindow : public WindowCase {
protected:
    void Query(std::vector<std::string> pages) {
        std::vector<Reply> replies{Reply{""}};
        for (std::string& page : pages) {
            replies.push_back(Reply{std::move(page)});
        }
        m_site = std::make_unique<LoopbackServer>(std::move(replies));
        EngineOptions options = Options();
        options.site = SiteAddress{"127.0.0.1", m_site->Port()};
        options.readBound = 60s;
        Show(std::move(options));
        Fill("A12345", "123456");
        driver->Click();
        ASSERT_TRUE(driver->WaitUntil([this] { return !driver->QueryTickOn(); }, 60s)) << Log();
    }
    void QueryTheUsualPages() {
        Query({ReadFixture("pages/vehicle_unprocessed.http"),
               ReadFixture("pages/violation_list.http"),
               ReadFixture("pages/violation_detail.http")});
    }

    std::unique_ptr<LoopbackServer> m_site;
};

const std::string kVehicleRow = "京A12345\t小型汽车\t蓝色\t2027-06-30\t违法未处理";
const std::string kDetailRow = "13441\t违反禁令标志指示的\t《道路交通安全法》第90条\t3\t200";
const MenuItem kCopyItem{std::string(form::kCopy) + "\t" + std::string(form::kCopyShortcut), true};

// Ctrl+C in a table, or "复制(&C)" from its context menu, copies the selected row: its cells
// separated by tabs.
TEST_F(QueriedWindow, CopyingARowWithTheKeysOrTheMenu) {
    QueryTheUsualPages();
    driver->SelectRow(ResultTable::Vehicle, 0);
    driver->PressCopy(ResultTable::Vehicle);
    EXPECT_EQ(driver->ClipboardText(), kVehicleRow);
    driver->SelectRow(ResultTable::ViolationDetail, 0);
    EXPECT_EQ(driver->ChooseFromMenu(ResultTable::ViolationDetail, std::string(form::kCopy)),
              std::vector<MenuItem>{kCopyItem});
    EXPECT_EQ(driver->ClipboardText(), kDetailRow);
}

// By the keyboard alone: Tab into a table focuses its first row without selecting it, Ctrl+C
// copies that row, and Shift+F10 opens the menu; in a table without rows "复制" is greyed.
TEST_F(QueriedWindow, TheKeyboardAloneCopiesTheFocusedRow) {
    Show();
    driver->Focus(Control::ListView1);
    EXPECT_EQ(driver->MenuFromKeyboard(ResultTable::Vehicle),
              (std::vector<MenuItem>{{kCopyItem.text, false}}));
    driver->Destroy();
    QueryTheUsualPages();
    driver->Focus(Control::Edit2);
    driver->Press(Control::Edit2, Key::Tab);
    ASSERT_EQ(driver->Focused(), Control::ListView1);
    EXPECT_EQ(driver->Controls().FocusedRow(ResultTable::Vehicle), 0);
    EXPECT_TRUE(driver->Controls().SelectedRows(ResultTable::Vehicle).empty());
    driver->PressCopy(ResultTable::Vehicle);
    EXPECT_EQ(driver->ClipboardText(), kVehicleRow);
    EXPECT_EQ(driver->MenuFromKeyboard(ResultTable::Vehicle), std::vector<MenuItem>{kCopyItem});
}

// Against pages of 30 MiB whose cells are 15 MiB each, every cell and log line shows its first
// part, and a copied row holds the whole text of its cells.
TEST_F(QueriedWindow, HugeCellsAreShownCutShortAndCopiedWhole) {
    constexpr std::size_t kCellBytes = 15 << 20;
    HugeCellPages pages = MakeHugeCellPages(kCellBytes);
    Query({std::move(pages.vehicle), std::move(pages.list), std::move(pages.detail)});
    const std::string cell = HugeCellText(kCellBytes);
    const std::string shown = form::ElidedText(cell);
    EXPECT_EQ(driver->Rows(ResultTable::Vehicle),
              (Rows{{"京A12345", shown, shown, "2027-06-30", "违法未处理"}}));
    EXPECT_EQ(driver->Rows(ResultTable::Violation),
              (Rows{{"1", "2026-11-02 08:15", shown, shown, "未处理"}}));
    EXPECT_EQ(driver->Rows(ResultTable::ViolationDetail),
              (Rows{{"13441", shown, shown, "3", "200"}}));
    const std::string log = Log();
    ASSERT_EQ(LineCount(log), 4);
    for (int line = 1; line < 4; ++line) {
        EXPECT_EQ(Line(log, line), form::ElidedText(driver->Form().Record().log.at(line)));
    }
    driver->SelectRow(ResultTable::ViolationDetail, 0);
    driver->PressCopy(ResultTable::ViolationDetail);
    EXPECT_TRUE(driver->ClipboardText() == "13441\t" + cell + "\t" + cell + "\t3\t200");
}

// A cell cut short shows its whole text as a tooltip; a cell whose text fits shows none.
TEST_F(WindowCase, AShortenedCellShowsItsWholeTextAsATooltip) {
    Show();
    const std::string place = "长安街与府右街交叉口往东二百米路南辅路公交站台";
    form::Controls& controls = driver->Controls();
    const int row = controls.AddRow(ResultTable::Violation);
    controls.SetCell(ResultTable::Violation, row, 0, "1");
    controls.SetCell(ResultTable::Violation, row, 1, "10:00");
    controls.SetCell(ResultTable::Violation, row, 2, place);
    EXPECT_EQ(driver->CellTooltip(ResultTable::Violation, row, 2), place);
    EXPECT_EQ(driver->CellTooltip(ResultTable::Violation, row, 1), "");
    EXPECT_EQ(driver->CellTooltip(ResultTable::Violation, row, 2), place);
}

}  // namespace
}  // namespace quorvin::testing
