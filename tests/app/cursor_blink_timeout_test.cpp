// The text cursor stops blinking when the user has been idle, and blinks again at the next key.
#include "app/cursor_blink_timeout.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "tests/app/window_fixture.h"

namespace quorvin::testing {
namespace {

TEST(CursorBlinkTimeout, StopsWhenIdleAndBlinksAgainAtTheNextKey) {
    const int flashTime = QApplication::cursorFlashTime();
    ASSERT_GT(flashTime, 0);
    app::CursorBlinkTimeout timeout(50);
    QLineEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::cursorFlashTime() == 0; }, 5000));
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(QApplication::cursorFlashTime(), flashTime);
    EXPECT_EQ(edit.text(), "a");
}

}  // namespace
}  // namespace quorvin::testing
