// The status-bar clock's text and its timing.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace quorvin {

// The locale's short date and long time (without a time-zone name), separated by a blank;
// the short date alone when hours, minutes and seconds are all zero.
QString ClockText(const QDateTime& now, const QLocale& locale);

// Milliseconds from `now` until just after the next whole second.
int MsecsToNextSecond(const QDateTime& now);

}  // namespace quorvin
