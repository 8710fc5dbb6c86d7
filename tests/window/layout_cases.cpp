// What both windows must show alike: the controls' places, captions and tab order, the button's
// name, the columns' shares, the layout and the drawing after the window has been resized, its
// smallest size, and a second window's place.
#include <array>
#include <map>

#include "form/form_layout.h"
#include "form/form_texts.h"
#include "query/provinces.h"
#include "tests/window/window_case.h"

namespace quorvin::testing {
namespace {

// Checks a shown window by reading it back through WindowDriver and comparing the answers with the
// layout constants, the text constants and literal strings. The Form1Layout cases begin with the
// window already on screen under the default options, so they can query it at once. The resize
// cases change the client size through the driver, then either compute what each control should
// now measure or compare it with sizes taken beforehand. The drawing case uses WindowCase
// directly, because its fixed clock has to be in the options before the window is shown.
class Form1Layout : public WindowCase {
protected:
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
        // Packing the four numbers into arrays compares them in one step, and a failure prints
        // them all.
        EXPECT_EQ((std::array{at.left, at.top, at.width, at.height}),
                  (std::array{place.left, place.top, place.width, place.height}))
            << static_cast<int>(control);
    }
    // The combo box is held to its left, top and width only; its height is not compared. The
    // labels below are held to their left edge alone.
    const form::Rect combo = driver->Geometry(Control::ComboBox1);
    EXPECT_EQ((std::array{combo.left, combo.top, combo.width}),
              (std::array{form::kComboBox1.left, form::kComboBox1.top, form::kComboBox1.width}));
    EXPECT_EQ(driver->Geometry(Control::Label1).left, form::kLabel1Left);
    EXPECT_EQ(driver->Geometry(Control::Label2).left, form::kLabel2Left);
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
    // Comparing with the table proves that order and count agree; the literal first and last items
    // also pin the ends of the table itself.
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
    EXPECT_EQ(driver->StatusPanel(0), form::kCreditPanel);
    EXPECT_EQ(driver->StatusPanel(1), form::kContactPanel);
    EXPECT_FALSE(driver->QueryTickOn());
    EXPECT_EQ(Log(), "");
}

TEST_F(Form1Layout, TabRunsThroughInputsThenResultsAndFormShowFocusesThePlate) {
    // Read before any call moves the focus, so this is where showing the window put it.
    EXPECT_EQ(driver->Focused(), Control::Edit1);
    driver->Focus(Control::ComboBox1);
    std::vector<Control> visited = {driver->Focused()};
    for (int i = 0; i < 6; ++i) {
        // Each Tab goes to the control that has the focus at that moment. Six presses after the
        // starting entry give the seven controls expected; a control that kept the focus would
        // appear twice.
        driver->Press(visited.back(), Key::Tab);
        visited.push_back(driver->Focused());
    }
    EXPECT_EQ(visited,
              (std::vector{Control::ComboBox1, Control::Edit1, Control::Edit2, Control::ListView1,
                           Control::ListView2, Control::ListView3, Control::Memo1}));
}

// The button shows a picture alone: its tooltip and its name for assistive technology say what
// it does.
TEST_F(Form1Layout, TheQueryButtonIsNamedAndHasATooltip) {
    EXPECT_EQ(driver->Tooltip(Control::SpeedButton1), "查询");
    EXPECT_EQ(driver->AccessibleName(Control::SpeedButton1), "查询");
}

TEST_F(Form1Layout, TheFieldsTakeAsManyCharactersInBothWindows) {
    for (const Control field : {Control::ComboBox1, Control::Edit1, Control::Edit2}) {
        EXPECT_EQ(driver->InputLimit(field), form::kInputCharacters);
    }
}

// Made as small as the user can, the window keeps every control whole and apart from the others:
// the button inside the input group, the log above the status bar with room for two lines, and
// every status panel, the clock's included, inside the bar.
TEST_F(Form1Layout, TheWindowIsNeverMadeSmallerThanItsControlsNeed) {
    driver->ResizeClient(320, 200);
    const form::Rect client = driver->Geometry(Control::Form1);
    EXPECT_EQ(client.width, form::kMinClientWidth);
    EXPECT_EQ(client.height, form::kMinClientHeight);
    const Control stacked[] = {Control::GroupBox1, Control::ListView1, Control::ListView2,
                               Control::ListView3, Control::Memo1,     Control::StatusBar1};
    int top = 0;
    for (const Control control : stacked) {
        const form::Rect at = driver->Geometry(control);
        EXPECT_GE(at.top, top) << static_cast<int>(control);
        EXPECT_GE(at.left, 0) << static_cast<int>(control);
        EXPECT_LE(at.left + at.width, client.width) << static_cast<int>(control);
        top = at.top + at.height;
    }
    EXPECT_LE(top, client.height);
    EXPECT_GE(driver->Geometry(Control::Memo1).height, form::kMinLogHeight);
    const form::Rect button = driver->Geometry(Control::SpeedButton1);
    const form::Rect group = driver->Geometry(Control::GroupBox1);
    EXPECT_LE(button.left + button.width, group.left + group.width);
    const form::Rect bar = driver->StatusBarSize();
    for (const form::Rect& panel : driver->StatusPanelPlaces()) {
        EXPECT_GT(panel.width, 0);
        EXPECT_LE(panel.left + panel.width, bar.width);
    }
}

// A second window does not take the place of the first: it knows another copy's window is open,
// and is left where the system places a new window.
TEST_F(Form1Layout, ASecondWindowKnowsTheFirstIsOpen) {
    const std::unique_ptr<WindowDriver> second = MakeWindowDriver();
    second->Show(Options(), m_folder / "second.ini");
    EXPECT_TRUE(second->Controls().AnotherCopyOpen());
    second->Destroy();
}

// The five columns fill the client width exactly, with the remainder of the division going to the
// first. A table 402 wide gives 82, 80, 80, 80, 80. A failed ASSERT here leaves only this helper,
// and the calling case goes on.
void ExpectColumnShares(WindowDriver& driver) {
    for (const ResultTable table : kTables) {
        const int width = driver.ClientWidth(table);
        ASSERT_GT(width, 0) << static_cast<int>(table);
        const std::vector<int> shares = {width / 5 + width % 5, width / 5, width / 5, width / 5,
                                         width / 5};
        EXPECT_EQ(driver.ColumnWidths(table), shares) << static_cast<int>(table);
    }
}

TEST_F(Form1Layout, ColumnsShareTheClientWidthAtDesignSizeAndAfterResize) {
    ExpectColumnShares(*driver);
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
    // Taken before the resize, since the expected widths, log height and status bar top are all
    // offsets from these.
    std::map<Control, form::Rect> before;
    for (const Control control : following) {
        before[control] = driver->Geometry(control);
    }
    // The two growths differ, so a width added to a height would show.
    driver->ResizeClient(form::kClientWidth + 120, form::kClientHeight + 90);
    for (const auto& [control, height] : fixed) {
        EXPECT_EQ(driver->Geometry(control).height, height) << static_cast<int>(control);
    }
    for (const Control control : following) {
        EXPECT_EQ(driver->Geometry(control).width, before[control].width + 120)
            << static_cast<int>(control);
    }
    // The other heights are fixed, so the log takes all 90 and pushes the status bar down by as
    // much.
    EXPECT_EQ(driver->Geometry(Control::Memo1).height, before[Control::Memo1].height + 90);
    EXPECT_EQ(driver->Geometry(Control::StatusBar1).top, before[Control::StatusBar1].top + 90);
}

// After the window has grown, every status panel lies inside the bar, and nothing drawn before
// the resize is left: the window looks as it does when drawn anew at that size. The clock
// stands still and no caret blinks, so that the two pictures can be told apart by the resize
// alone.
TEST_F(WindowCase, AfterGrowingTheWindowIsDrawnWhole) {
    EngineOptions options = Options();
    options.clock = [] { return std::chrono::system_clock::time_point(1'710'000'000s); };
    Show(std::move(options));
    // Moves the focus from the edit to a table, which has no text caret.
    driver->Focus(Control::ListView1);
    driver->ResizeClient(form::kClientWidth + 160, form::kClientHeight + 120);
    driver->Wait(100ms);
    const form::Rect bar = driver->StatusBarSize();
    for (const form::Rect& panel : driver->StatusPanelPlaces()) {
        EXPECT_GE(panel.left, 0);
        EXPECT_GE(panel.top, 0);
        EXPECT_GT(panel.width, 0);
        EXPECT_LE(panel.left + panel.width, bar.width);
        EXPECT_LE(panel.top + panel.height, bar.height);
    }
    // Must be captured before RedrawAll, which would paint over any leftovers.
    const std::vector<std::uint32_t> resized = driver->Capture();
    driver->RedrawAll();
    const std::vector<std::uint32_t> redrawn = driver->Capture();
    // Stops here if the sizes differ, because the count below indexes one picture by the other's
    // positions.
    ASSERT_EQ(resized.size(), redrawn.size());
    // Compared as a bool so that a failure prints the number of differing pixels, not both
    // pictures.
    EXPECT_TRUE(resized == redrawn)
        << std::count_if(resized.begin(), resized.end(),
                         [&, i = std::size_t{0}](std::uint32_t pixel) mutable {
                             return pixel != redrawn[i++];
                         })
        << " pixels differ";
}

}  // namespace
}  // namespace quorvin::testing
