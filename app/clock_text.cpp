#include "clock_text.h"

namespace quorvin {
namespace {

// How long after a second boundary the clock wakes, so it never shows the old second.
constexpr int kMsecsPastBoundary = 1;

// A time format without its time-zone field ("t" outside quotes), and without the blank or
// the empty brackets that stood around it.
QString WithoutTimeZone(const QString& format) {
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
        }
        if (!quoted && c == u't') {
            continue;
        }
        result += c;
    }
    result.remove(QStringLiteral("[]")).remove(QStringLiteral("()"));
    result.replace(QStringLiteral("  "), QStringLiteral(" "));
    return result.trimmed();
}

}  // namespace

QString ClockText(const QDateTime& now, const QLocale& locale) {
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    const QTime time = now.time();
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0) {
        return date;
    }
    return date + u' ' +
           locale.toString(time, WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

int MsecsToNextSecond(const QDateTime& now) {
    return 1000 - now.time().msec() + kMsecsPastBoundary;
}

}  // namespace quorvin
