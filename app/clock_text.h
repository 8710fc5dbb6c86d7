// The clock's parts in a locale's formats.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace quorvin::app {

// The locale's short date of `when`.
QString ShortDate(const QDateTime& when, const QLocale& locale);
// The locale's long time of `when`, without a time-zone name.
QString LongTime(const QDateTime& when, const QLocale& locale);

}  // namespace quorvin::app
