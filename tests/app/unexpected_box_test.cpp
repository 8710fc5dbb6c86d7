// The watcher of unexpected boxes that the test main runs: an error box that no test expects
// is closed and fails the test that showed it, naming the box, instead of waiting for a user.
#include <gtest/gtest-spi.h>

#include <QApplication>

#include "tests/app/unexpected_boxes.h"
#include "tests/app/window_fixture.h"

namespace quorvin::testing {
namespace {

class UnexpectedBox : public WindowTest {};

TEST_F(UnexpectedBox, IsClosedAndFailsTheTestNamingIt) {
    Show();
    // Should the watcher not act, this closes the box late, and the expected failure is missing.
    QTimer::singleShot(10'000, m_form.get(), [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            box->reject();
        }
    });
    Box expected;
    expected.caption = "window_tests";
    expected.text = "boom.";
    const size_t before = UnexpectedBoxes::Seen().size();
    EXPECT_NONFATAL_FAILURE(Window().Form().ShowError("boom"), UnexpectedBoxFailure(expected));
    ASSERT_EQ(UnexpectedBoxes::Seen().size(), before + 1);
    EXPECT_EQ(UnexpectedBoxes::Seen().back().caption, expected.caption);
    EXPECT_EQ(UnexpectedBoxes::Seen().back().text, expected.text);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace quorvin::testing
