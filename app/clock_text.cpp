#include "app/clock_text.h"

namespace quorvin::app {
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

QString ShortDate(const QDateTime& when, const QLocale& locale) {
    return locale.toString(when.date(), QLocale::ShortFormat);
}

QString LongTime(const QDateTime& when, const QLocale& locale) {
    return locale.toString(when.time(), WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

}  // namespace quorvin::app
