// What both windows' controls do with what crosses form::Controls: inputs read as typed, rows
// and log lines shown as plain text, the log's limit, the clock, and copying rows.
#include <ctime>

#include "form/form_layout.h"
#include "form/form_texts.h"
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

// Ctrl+C in a table, or "复制" from its context menu, copies the selected row: its cells
// separated by tabs.
TEST_F(WindowCase, CopyingARowWithTheKeysOrTheMenu) {
    Show();
    form::Controls& controls = driver->Controls();
    for (const ResultTable table : {ResultTable::Vehicle, ResultTable::Violation}) {
        const int row = controls.AddRow(table);
        controls.SetCell(table, row, 0, table == ResultTable::Vehicle ? "京A12345" : "1");
        controls.SetCell(table, row, 1, "长安街");
    }
    driver->SelectRow(ResultTable::Vehicle, 0);
    driver->PressCopy(ResultTable::Vehicle);
    EXPECT_EQ(driver->ClipboardText(), "京A12345\t长安街\t\t\t");
    driver->SelectRow(ResultTable::Violation, 0);
    EXPECT_EQ(driver->ChooseFromMenu(ResultTable::Violation, std::string(form::kCopy)),
              std::vector<std::string>{std::string(form::kCopy)});
    EXPECT_EQ(driver->ClipboardText(), "1\t长安街\t\t\t");
}

// A cell's whole text is copied, however long.
TEST_F(WindowCase, CopyingARowTakesEachCellsWholeText) {
    Show();
    std::string place;  // 5,000 characters: 1,000 of "路" and a number of four digits
    for (int block = 1000; block < 2000; ++block) {
        place += "路" + std::to_string(block);
    }
    form::Controls& controls = driver->Controls();
    const int row = controls.AddRow(ResultTable::Violation);
    controls.SetCell(ResultTable::Violation, row, 0, "1");
    controls.SetCell(ResultTable::Violation, row, 2, place);
    EXPECT_EQ(driver->Rows(ResultTable::Violation).at(0).at(2), place);
    driver->SelectRow(ResultTable::Violation, row);
    driver->PressCopy(ResultTable::Violation);
    EXPECT_EQ(driver->ClipboardText(), "1\t\t" + place + "\t\t");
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
