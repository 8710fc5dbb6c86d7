// The Win32 window's own side of its controls: their classes and styles, the font it asks for,
// the status bar's parts, the picture button under the mouse, the icons, and the clock's text
// in a few locales. What both windows share is in tests/window/window_cases.cpp.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/loopback_server.h"
#include "tests/win32/win32_driver.h"
#include "win32/clock_text.h"
#include "win32/wide_text.h"

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;

// The name is read into a fixed buffer of 64 characters, terminator included, so a longer class
// name comes back cut. The buffer starts empty, so a failed call gives an empty string and not
// stray memory.
std::wstring ClassOf(HWND window) {
    wchar_t name[64] = L"";
    ::GetClassNameW(window, name, 64);
    return name;
}

LONG_PTR StyleOf(HWND window) {
    return ::GetWindowLongPtrW(window, GWL_STYLE);
}

// Each test gets a new window whose site is a loopback port that refuses connections, so a query
// started here stays on this machine. The port is declared before the driver and so outlives it.
class Win32Form1 : public ::testing::Test {
protected:
    void SetUp() override {
        EngineOptions options;
        options.connectBound = 500ms;
        options.site = SiteAddress{"127.0.0.1", m_closed.Port()};
        // The config path lies in a folder that the fixture never creates, which keeps a
        // developer's own settings out of the tests.
        driver.Show(std::move(options), std::filesystem::temp_directory_path() /
                                            "quorvin-win32-form1-no-such-folder" / "config.ini");
    }
    void TearDown() override { driver.Destroy(); }

    ClosedLoopbackPort m_closed;
    Win32WindowDriver driver;
};

TEST_F(Win32Form1, ControlsAreTheSystemsOwnWithTheirStyles) {
    struct Row {
        Control control;
        const wchar_t* kind;
        LONG_PTR style;   // every one of these bits is set
        LONG_PTR absent;  // none of these is
    };
    const Row rows[] = {
        {Control::ComboBox1, L"ComboBox", CBS_DROPDOWN | WS_TABSTOP, 0},
        {Control::Edit1, L"Edit", WS_TABSTOP, ES_MULTILINE},
        {Control::Edit2, L"Edit", WS_TABSTOP, ES_MULTILINE},
        {Control::SpeedButton1, L"Button", BS_OWNERDRAW, WS_TABSTOP},
        {Control::ListView1, L"SysListView32", LVS_REPORT | WS_TABSTOP, 0},
        {Control::ListView2, L"SysListView32", LVS_REPORT | WS_TABSTOP, 0},
        {Control::ListView3, L"SysListView32", LVS_REPORT | WS_TABSTOP, 0},
        {Control::Memo1, L"Edit", ES_MULTILINE | WS_TABSTOP, WS_VSCROLL | WS_HSCROLL},
        {Control::StatusBar1, L"msctls_statusbar32", SBARS_SIZEGRIP, 0},
        {Control::GroupBox1, L"Button", BS_GROUPBOX, WS_TABSTOP},
        {Control::GroupBox2, L"Button", BS_GROUPBOX, WS_TABSTOP},
    };
    // A missing control ends the test at once, since the checks after it need a real handle.
    for (const Row& row : rows) {
        const HWND control = driver.Item(row.control);
        ASSERT_NE(control, nullptr) << static_cast<int>(row.control);
        EXPECT_EQ(ClassOf(control), row.kind) << static_cast<int>(row.control);
        // The masked bits are compared with the whole value because some styles span several bits.
        // BS_OWNERDRAW is 0x0B and BS_GROUPBOX is 0x07: they share 0x03, so a test for nonzero
        // would take one for the other.
        EXPECT_EQ(StyleOf(control) & row.style, row.style) << static_cast<int>(row.control);
        EXPECT_EQ(StyleOf(control) & row.absent, 0) << static_cast<int>(row.control);
    }
    for (const Control table : {Control::ListView1, Control::ListView2, Control::ListView3}) {
        const HWND view = driver.Item(table);
        EXPECT_TRUE(ListView_GetExtendedListViewStyle(view) & LVS_EX_GRIDLINES);
        for (int column = 0; column < 5; ++column) {
            LVCOLUMNW info{};
            info.mask = LVCF_FMT;
            ASSERT_TRUE(ListView_GetColumn(view, column, &info));
            // The format field can carry other flags, so only its alignment bits are compared. The
            // first column is left-aligned, the other four centred.
            EXPECT_EQ(info.fmt & LVCFMT_JUSTIFYMASK, column == 0 ? LVCFMT_LEFT : LVCFMT_CENTER);
        }
    }
}

TEST_F(Win32Form1, TheWindowAsksForSongTiTwelvePixelsHigh) {
    for (const Control control : {Control::Edit1, Control::ListView1, Control::Memo1}) {
        const auto font =
            reinterpret_cast<HFONT>(::SendMessageW(driver.Item(control), WM_GETFONT, 0, 0));
        // WM_GETFONT gives null when a control still uses the system font.
        ASSERT_NE(font, nullptr);
        LOGFONTW face{};
        ASSERT_TRUE(::GetObjectW(font, sizeof face, &face));
        // This is the face asked for, not the one the system finds, so the check does not need the
        // font installed.
        EXPECT_STREQ(face.lfFaceName, L"宋体");
        // A negative height measures the characters without internal leading; a positive 12 would
        // mean the whole cell.
        EXPECT_EQ(face.lfHeight, -12);
    }
}

TEST_F(Win32Form1, StatusBarHasThreePartsTheLastToTheEdge) {
    int parts[3] = {};
    ASSERT_EQ(::SendMessageW(driver.Item(Control::StatusBar1), SB_GETPARTS, 3,
                             reinterpret_cast<LPARAM>(parts)),
              3);
    // These are right edges, not widths: the parts run from 0 to 100, from 100 to 380, and, with
    // -1, on to the bar's right end.
    EXPECT_EQ(parts[0], 100);
    EXPECT_EQ(parts[1], 380);
    EXPECT_EQ(parts[2], -1);
    const auto clock = ::SendMessageW(driver.Item(Control::StatusBar1), SB_GETTEXTW, 2, 0);
    // The reply's low word is the text length and its high word the drawing style.
    EXPECT_EQ(HIWORD(clock) & (SBT_RTLREADING | SBT_NOBORDERS), 0);
}

TEST_F(Win32Form1, TheMouseClicksThePictureButtonWithoutTakingTheFocus) {
    // Both inputs are filled because a blank one brings up the warning box instead of starting a
    // query.
    driver.SetText(Control::Edit1, "A12345");
    driver.SetText(Control::Edit2, "E6789");
    driver.Focus(Control::Edit2);
    const HWND button = driver.Item(Control::SpeedButton1);
    ::PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ::PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    // Posted messages only wait in the queue, so the click happens here and the checks must
    // follow.
    driver.Pump();
    EXPECT_EQ(driver.Focused(), Control::Edit2);
    EXPECT_TRUE(driver.QueryTickOn());
}

TEST_F(Win32Form1, TheWindowCarriesTheProgramsIcon) {
    EXPECT_NE(::SendMessageW(driver.Window(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(::SendMessageW(driver.Window(), WM_GETICON, ICON_SMALL, 0), 0);
}

// The clock's parts in a locale's formats (the rule that joins them is the form's).
TEST(Win32ClockText, ShortDateAndLongTimeInTheLocalesFormats) {
    const struct {
        const wchar_t* locale;
        WORD hour;
        const wchar_t* date;
        const wchar_t* time;
    } cases[] = {
        {L"zh-CN", 14, L"2024/3/9", L"14:05:07"},
        {L"zh-CN", 0, L"2024/3/9", L"00:05:07"},
        {L"en-US", 14, L"3/9/2024", L"2:05:07 PM"},
    };
    for (const auto& c : cases) {
        // The third field is the weekday, 6 for Saturday, and the fourth is the day, 9. The 250
        // milliseconds must not show in the text.
        const SYSTEMTIME when{2024, 3, 6, 9, c.hour, 5, 7, 250};
        EXPECT_EQ(win32::ShortDate(when, c.locale), c.date) << win32::FromWide(c.locale);
        EXPECT_EQ(win32::LongTime(when, c.locale), c.time) << win32::FromWide(c.locale);
    }
}

}  // namespace
}  // namespace quorvin::testing
