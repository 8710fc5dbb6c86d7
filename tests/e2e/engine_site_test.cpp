// The engine against the real stand-in site, started as a process: every sample vehicle from
// the first tick to the end of its query.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "query/query_engine.h"
#include "tests/support/query_driver.h"
#include "tests/support/recording_view.h"
#include "tests/support/site_process.h"

namespace quorvin {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RecordingView;
using testing::SiteProcess;
using ::testing::SizeIs;
using Row = RecordingView::Row;

// Drives whole queries through the engine over a loopback connection and checks what reaches the
// view. The site process is started once and shared by the tests, while each test has its own view
// and engine. A test calls `Query` first, then reads the engine's state and the rows, log lines
// and tick stops the view recorded. Together the tests cover a query that runs to its last table,
// one that ends early because nothing is left to fetch, and one that halts.
class EngineAgainstSite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_site = new SiteProcess(QUORVIN_STANDIN_SITE); }
    static void TearDownTestSuite() {
        delete s_site;
        s_site = nullptr;
    }

    // Runs a query as the window does: reset, then ticks until it ends or halts.
    QueryEngine& Query(const std::string& province, int index, const std::string& plate,
                       const std::string& engineNumber) {
        // The inputs must be in the view before the reset, which is handed `view.Inputs()`.
        view.province = province;
        view.provinceIndex = index;
        view.plate = plate;
        view.engine = engineNumber;
        EngineOptions options;
        options.site = SiteAddress{"127.0.0.1", s_site->Port()};
        options.connectBound = 5s;
        options.readBound = 10s;
        engine = std::make_unique<QueryEngine>(view, options);
        engine->ResetQuery(view.Inputs());
        // This holds for a halted query as well as a finished one, so each test has to check the
        // stage itself. `EXPECT_TRUE` is used because an `ASSERT` cannot return from a function
        // that returns a value.
        EXPECT_TRUE(testing::RunQuery(*engine, view));
        // The fixture owns the engine, so the reference lasts until the test ends or `Query` is
        // called again, which replaces the engine.
        return *engine;
    }

    static inline SiteProcess* s_site = nullptr;
    RecordingView view;
    // Declared after `view`, so it is destroyed before the view it was given.
    std::unique_ptr<QueryEngine> engine;
};

TEST_F(EngineAgainstSite, VehicleWithUnprocessedViolations) {
    // The plate is typed in lower case. The vehicle row shows it as 京A12345, while the log's first
    // line keeps a12345 as typed.
    const QueryState& state = Query("京", 0, "a12345", "123456").State();
    EXPECT_EQ(state.QueryStage, Stage::Done);
    EXPECT_FALSE(state.Busy);
    EXPECT_THAT(view.Rows(ResultTable::Vehicle),
                ElementsAre(Row{"京A12345", "小型汽车", "蓝色", "2027-06-30", "违法未处理"}));
    EXPECT_THAT(view.Rows(ResultTable::Violation),
                ElementsAre(Row{"1", "2026-11-02 08:15", "长安街与府右街交叉口",
                                "违反禁令标志指示的", "未处理"}));
    EXPECT_THAT(
        view.Rows(ResultTable::ViolationDetail),
        ElementsAre(Row{"13441", "违反禁令标志指示的", "《道路交通安全法》第90条", "3", "200"}));
    // The size is asserted, not just expected, because the lines below index up to `log[3]`.
    ASSERT_THAT(view.log, SizeIs(4));
    EXPECT_THAT(view.log[0], ::testing::EndsWith("：机动车京a12345开始查询"));
    EXPECT_THAT(view.log[3], ::testing::HasSubstr("，系统提示：违法代码：13441、"));
    EXPECT_EQ(view.tickStops, 1);
}

TEST_F(EngineAgainstSite, VehicleWithoutViolationsEndsAfterTheVehicleRow) {
    const QueryState& state = Query("沪", 8, "B67890", "654321").State();
    // Having no violations is a normal end: the stage is still `Done` and the ticks stop once, but
    // with two log lines in place of the four a query with a violation and its detail writes.
    EXPECT_EQ(state.QueryStage, Stage::Done);
    EXPECT_THAT(view.Rows(ResultTable::Vehicle),
                ElementsAre(Row{"沪B67890", "小型汽车", "白色", "2026-12-31", "正常"}));
    EXPECT_THAT(view.Rows(ResultTable::Violation), IsEmpty());
    EXPECT_THAT(view.Rows(ResultTable::ViolationDetail), IsEmpty());
    EXPECT_THAT(view.log, SizeIs(2));
    EXPECT_EQ(view.tickStops, 1);
}

TEST_F(EngineAgainstSite, DetailCellsInAnotherOrderAndAPlateTypedWithBlanks) {
    const QueryState& state = Query("粤", 18, " c24680 ", "135790").State();
    EXPECT_EQ(state.QueryStage, Stage::Done);
    ASSERT_THAT(view.Rows(ResultTable::ViolationDetail), SizeIs(1));
    const Row detail = view.Rows(ResultTable::ViolationDetail)[0];
    // The cells are checked at the same positions as in the other detail row: code first, then the
    // act, with points and fine at 3 and 4. The order in which the site sends them must not show
    // here.
    EXPECT_EQ(detail[0], "16250");
    EXPECT_EQ(detail[1], "驾驶机动车违反道路交通信号灯通行的");
    EXPECT_EQ(detail[3], "6");
    EXPECT_EQ(detail[4], "200");
}

TEST_F(EngineAgainstSite, UnknownVehicleHaltsAfterThePortal) {
    const QueryState& state = Query("京", 0, "Z99999", "000000").State();
    // A halt leaves the state where the query stopped: the stage stays `Vehicle` and `Busy` stays
    // true, whereas a finished query has `Done` and false.
    EXPECT_EQ(state.QueryStage, Stage::Vehicle);
    EXPECT_TRUE(state.Busy);
    EXPECT_THAT(view.log, SizeIs(2));  // the start line, and why the query halted
    EXPECT_THAT(view.Rows(ResultTable::Vehicle), IsEmpty());
}

}  // namespace
}  // namespace quorvin
