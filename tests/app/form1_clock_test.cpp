// The status-bar clock: its text for an ordinary time and for midnight, and its timing.
#include <QLabel>

#include "case_name.h"
#include "clock_text.h"
#include "window_fixture.h"

namespace quorvin::testing {
namespace {

const QDateTime kOrdinary(QDate(2024, 3, 9), QTime(14, 5, 7, 250));
const QDateTime kMidnight(QDate(2024, 3, 10), QTime(0, 0, 0, 400));
const QDateTime kLastSecond(QDate(2024, 3, 9), QTime(23, 59, 59, 999));

struct ClockCase {
    const char* name;
    const char* locale;
    QDateTime when;
    const char* text;
};

TEST(ClockText, ShortDateAndLongTimeOrTheDateAloneAtMidnight) {
    const ClockCase cases[] = {
        {"zh_CN ordinary", "zh_CN", kOrdinary, "2024/3/9 14:05:07"},
        {"zh_CN midnight", "zh_CN", kMidnight, "2024/3/10"},
        {"zh_CN last second", "zh_CN", kLastSecond, "2024/3/9 23:59:59"},
        {"en_US ordinary", "en_US", kOrdinary, "3/9/24 2:05:07 PM"},
        {"en_US midnight", "en_US", kMidnight, "3/10/24"},
        {"de_DE ordinary", "de_DE", kOrdinary, "09.03.24 14:05:07"},
    };
    for (const ClockCase& c : cases) {
        EXPECT_EQ(ClockText(c.when, QLocale(c.locale)), c.text) << c.name;
    }
}

TEST(ClockText, WakesJustAfterTheNextSecond) {
    EXPECT_EQ(MsecsToNextSecond(kOrdinary), 751);
    EXPECT_EQ(MsecsToNextSecond(kLastSecond), 2);
    EXPECT_EQ(MsecsToNextSecond(QDateTime(QDate(2024, 3, 9), QTime(8, 0, 0, 0))), 1001);
}

struct ClockTime {
    const char* name;
    QDateTime when;
};

void PrintTo(const ClockTime& time, std::ostream* out) {
    *out << time.name;
}

class Form1Clock : public WindowTest, public ::testing::WithParamInterface<ClockTime> {};

TEST_P(Form1Clock, PanelShowsTheInjectedTime) {
    const QDateTime when = GetParam().when;
    EngineOptions options = Options();
    options.clock = [when] {
        return std::chrono::system_clock::time_point(
            std::chrono::milliseconds(when.toMSecsSinceEpoch()));
    };
    Show(std::move(options));
    const QString text = Find<QLabel>("StatusPanel2")->text();
    EXPECT_EQ(text, ClockText(when, QLocale::system()));
    const QString date = QLocale::system().toString(when.date(), QLocale::ShortFormat);
    EXPECT_EQ(text == date, when.time().hour() == 0) << text.toStdString();
    const auto* clock = Find<QTimer>("Timer2");
    EXPECT_TRUE(clock->isSingleShot());
    EXPECT_EQ(clock->timerType(), Qt::PreciseTimer);
    EXPECT_LE(clock->interval(), 1001);
}

INSTANTIATE_TEST_SUITE_P(Times, Form1Clock,
                         ::testing::Values(ClockTime{"Ordinary", kOrdinary},
                                           ClockTime{"Midnight", kMidnight}),
                         quorvin::testing::CaseName());

}  // namespace
}  // namespace quorvin::testing
