// Each window against the stand-in site process, driven as a user drives it: the province
// chosen with the arrow keys, the plate and the engine number typed, the button clicked or
// Enter pressed, until the tables hold the vehicle's rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "tests/e2e/standin_port.h"
#include "tests/window/window_driver.h"

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Row = std::vector<std::string>;

// Splits the memo's text at each line feed. "a\nb" gives "a" and "b"; the last piece has no line
// feed, so its length is worked out from npos and substr cuts it at the end of the text. Empty
// text gives no lines at all, while a line feed at the very end would add one empty line, which
// the log sizes expected below would count.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end = text.find('\n'); !text.empty(); end = text.find('\n', from)) {
        lines.push_back(text.substr(from, end - from));
        if (end == std::string::npos) {
            break;
        }
        from = end + 1;
    }
    return lines;
}

class WindowAgainstSite : public ::testing::Test {
protected:
    void SetUp() override {
        // A random number in the name keeps test programs that run at the same time from sharing a
        // config.ini.
        m_folder =
            fs::temp_directory_path() / ("quorvin-site-" + std::to_string(std::random_device()()));
        fs::create_directories(m_folder);
        EngineOptions options;
        options.site = SiteAddress{"127.0.0.1", StandinSitePort()};
        options.connectBound = 5s;
        options.readBound = 10s;
        driver->Show(std::move(options), m_folder / "config.ini");
    }
    void TearDown() override {
        // The window goes before the folder that holds the config.ini it was given.
        driver->Destroy();
        // With an error code, remove_all reports a failure here instead of throwing out of the
        // teardown.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // The province is an index into the list, as in kSampleInputs. Enter is pressed in Edit2
    // because in Edit1 it merely moves the focus on to Edit2.
    void Ask(int province, const std::string& plate, const std::string& engine, bool byEnter) {
        driver->ChooseProvince(province);
        driver->Type(Control::Edit1, plate);
        driver->Type(Control::Edit2, engine);
        if (byEnter) {
            driver->Press(Control::Edit2, Key::Enter);
        } else {
            driver->Click();
        }
    }
    // The query is over once its tick has stopped.
    bool WaitForEnd() {
        // This holds at once if the tick is not running, so it has to follow an Ask that started a
        // query. The result is false when 20 s pass first.
        return driver->WaitUntil([this] { return !driver->QueryTickOn(); }, 20s);
    }
    // An empty table gives an empty row, so a missing row shows up as a failed comparison and not
    // as an access past the end.
    Row FirstRow(ResultTable table) {
        const auto rows = driver->Rows(table);
        return rows.empty() ? Row{} : rows.front();
    }
    std::vector<std::string> Log() { return Lines(driver->Text(Control::Memo1)); }

    std::unique_ptr<WindowDriver> driver = MakeWindowDriver();
    fs::path m_folder;
};

// The plate is typed in lower case: the table shows it as 京A12345, while the log's start line
// keeps a12345 as typed.
TEST_F(WindowAgainstSite, AVehicleWithUnprocessedViolationsFillsTheThreeTables) {
    Ask(0, "a12345", "123456", false);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(FirstRow(ResultTable::Vehicle),
              (Row{"京A12345", "小型汽车", "蓝色", "2027-06-30", "违法未处理"}));
    EXPECT_EQ(
        FirstRow(ResultTable::Violation),
        (Row{"1", "2026-11-02 08:15", "长安街与府右街交叉口", "违反禁令标志指示的", "未处理"}));
    EXPECT_EQ(FirstRow(ResultTable::ViolationDetail),
              (Row{"13441", "违反禁令标志指示的", "《道路交通安全法》第90条", "3", "200"}));
    const auto log = Log();
    // One start line and one line for each of the three tables; the lines are indexed below, so a
    // wrong count has to end the test here.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_TRUE(log[0].ends_with("：机动车京a12345开始查询")) << log[0];
    EXPECT_TRUE(log[1].ends_with("，系统提示：小型汽车、蓝色、2027-06-30、违法未处理、")) << log[1];
    // The log drops the blank between date and time that the table's cell keeps.
    EXPECT_NE(log[2].find("，系统提示：1、2026-11-0208:15、长安街与府右街交叉口、"),
              std::string::npos);
    EXPECT_NE(log[3].find("，系统提示：违法代码：13441、违法行为：违反禁令标志指示的、"),
              std::string::npos);
}

// The first vehicle has violations and the second has none, so the empty lower tables and a log of
// just two lines show that the first query's rows and lines were cleared.
TEST_F(WindowAgainstSite, EnterStartsTheNextQueryAndClearsTheLastOne) {
    Ask(0, "A12345", "123456", true);
    ASSERT_TRUE(WaitForEnd());
    Ask(8, "B67890", "654321", true);  // 沪
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(FirstRow(ResultTable::Vehicle),
              (Row{"沪B67890", "小型汽车", "白色", "2026-12-31", "正常"}));
    EXPECT_TRUE(driver->Rows(ResultTable::Violation).empty());
    EXPECT_TRUE(driver->Rows(ResultTable::ViolationDetail).empty());
    EXPECT_EQ(Log().size(), 2u);
}

TEST_F(WindowAgainstSite, DetailCellsInAnotherOrderLandInTheirColumns) {
    // The blanks around the plate are part of what is typed; the query has to find the vehicle all
    // the same.
    Ask(18, " c24680 ", "135790", false);  // 粤
    ASSERT_TRUE(WaitForEnd());
    const Row detail = FirstRow(ResultTable::ViolationDetail);
    ASSERT_EQ(detail.size(), 5u);
    EXPECT_EQ(detail[0], "16250");
    EXPECT_EQ(detail[1], "驾驶机动车违反道路交通信号灯通行的");
    EXPECT_EQ(detail[3], "6");
    EXPECT_EQ(detail[4], "200");
}

TEST_F(WindowAgainstSite, AnUnknownVehicleHaltsAndSaysWhy) {
    Ask(0, "Z99999", "000000", false);
    // A halt stops the tick just as a normal end does, so the same condition serves, with a
    // shorter bound.
    ASSERT_TRUE(driver->WaitUntil([this] { return !driver->QueryTickOn(); }, 5s));
    const auto log = Log();
    ASSERT_EQ(log.size(), 2u);  // the start line, and why the query halted
    EXPECT_TRUE(log[1].ends_with("，查询中止：无法识别网站返回的车辆信息页（HTTP/1.1 200 OK）"))
        << log[1];
    EXPECT_TRUE(driver->Rows(ResultTable::Vehicle).empty());
}

}  // namespace
}  // namespace quorvin::testing
