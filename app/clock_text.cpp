#include "clock_text.h"

#include "clock_rule.h"

namespace quorvin {
namespace {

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
    if (!form::ClockShowsTime(time.hour(), time.minute(), time.second())) {
        return date;
    }
    return date + u' ' +
           locale.toString(time, WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

int MsecsToNextSecond(const QDateTime& now) {
    return form::MsecsToNextSecond(now.time().msec());
}

}  // namespace quorvin
