// The watcher of unexpected boxes that the test main runs: an error box that no test expects
// is closed and fails the test that showed it, naming the box, instead of waiting for a user.
#include <gtest/gtest-spi.h>

#include "tests/support/loopback_server.h"
#include "tests/win32/win32_boxes.h"
#include "tests/win32/win32_driver.h"
#include "tests/window/box_expectation.h"

namespace quorvin::testing {
namespace {

// Should the watcher not act, this closes the box late, and the expected failure is missing.
void CALLBACK CloseLate(HWND, UINT, UINT_PTR, DWORD) {
    if (const HWND box = FindBox(nullptr)) {
        ::EndDialog(box, IDCANCEL);
    }
}

TEST(UnexpectedBox, IsClosedAndFailsTheTestNamingIt) {
    ClosedLoopbackPort closed;
    EngineOptions options;
    options.site = SiteAddress{"127.0.0.1", closed.Port()};
    Win32WindowDriver driver;
    driver.Show(std::move(options), std::filesystem::temp_directory_path() /
                                        "quorvin-unexpected-box-no-such-folder" / "config.ini");
    const UINT_PTR late = ::SetTimer(nullptr, 0, 10'000, &CloseLate);
    Box expected;
    expected.caption = "window_tests";
    expected.text = "boom.";
    const size_t before = UnexpectedBoxes::Seen().size();
    EXPECT_NONFATAL_FAILURE(driver.ShowError("boom"), UnexpectedBoxFailure(expected));
    ::KillTimer(nullptr, late);
    ASSERT_EQ(UnexpectedBoxes::Seen().size(), before + 1);
    EXPECT_EQ(UnexpectedBoxes::Seen().back().caption, expected.caption);
    EXPECT_EQ(UnexpectedBoxes::Seen().back().text, expected.text);
    EXPECT_EQ(FindBox(nullptr), nullptr);
    driver.Destroy();
}

}  // namespace
}  // namespace quorvin::testing
