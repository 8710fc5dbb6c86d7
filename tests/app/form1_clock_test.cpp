// The clock's parts as Qt formats them in a locale (the rule that joins them is the form's), and
// Timer2 as a precise single shot that the form sets again each second.
#include <QLabel>

#include "app/clock_text.h"
#include "tests/app/window_fixture.h"

namespace quorvin::testing {
namespace {

const QDateTime kOrdinary(QDate(2024, 3, 9), QTime(14, 5, 7, 250));
const QDateTime kMidnight(QDate(2024, 3, 10), QTime(0, 0, 0, 400));

TEST(ClockText, ShortDateAndLongTimeInTheLocalesFormats) {
    const struct {
        const char* locale;
        QDateTime when;
        const char* date;
        const char* time;
    } cases[] = {
        {"zh_CN", kOrdinary, "2024/3/9", "14:05:07"},
        {"zh_CN", kMidnight, "2024/3/10", "00:00:00"},
        {"en_US", kOrdinary, "3/9/24", "2:05:07 PM"},
        {"de_DE", kOrdinary, "09.03.24", "14:05:07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::ShortDate(c.when, QLocale(c.locale)), c.date) << c.locale;
        EXPECT_EQ(app::LongTime(c.when, QLocale(c.locale)), c.time) << c.locale;
    }
}

class Form1Clock : public WindowTest {};

TEST_F(Form1Clock, Timer2IsAPreciseSingleShotWithinTheNextSecond) {
    Show();
    const auto* clock = Find<QTimer>("Timer2");
    EXPECT_TRUE(clock->isSingleShot());
    EXPECT_EQ(clock->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(clock->isActive());
    EXPECT_LE(clock->interval(), 1001);
}

}  // namespace
}  // namespace quorvin::testing
