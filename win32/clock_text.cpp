/*
 * Turns a point in time into local calendar fields, and such fields into a locale's date or time
 * text. LocalSystemTime makes the SYSTEMTIME that the two formatters read.
 */
#include "win32/clock_text.h"

#include "base/platform/local_time.h"
#include "form/clock_rule.h"

namespace quorvin::win32 {

std::wstring ShortDate(const SYSTEMTIME& when, const wchar_t* locale) {
    // Starts empty, so a format call that fails without writing gives an empty string.
    wchar_t text[128] = L"";
    ::GetDateFormatEx(locale != nullptr ? locale : LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &when,
                      nullptr, text, 128, nullptr);
    return text;
}

std::wstring LongTime(const SYSTEMTIME& when, const wchar_t* locale) {
    wchar_t text[128] = L"";
    ::GetTimeFormatEx(locale != nullptr ? locale : LOCALE_NAME_USER_DEFAULT, 0, &when, nullptr,
                      text, 128);
    return text;
}

SYSTEMTIME LocalSystemTime(std::chrono::system_clock::time_point when) {
    const std::tm local = platform::LocalTime(when);
    SYSTEMTIME time{};
    // std::tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 0 become 2024 and
    // 1.
    time.wYear = static_cast<WORD>(local.tm_year + 1900);
    time.wMonth = static_cast<WORD>(local.tm_mon + 1);
    time.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time.wDay = static_cast<WORD>(local.tm_mday);
    time.wHour = static_cast<WORD>(local.tm_hour);
    time.wMinute = static_cast<WORD>(local.tm_min);
    time.wSecond = static_cast<WORD>(local.tm_sec);
    // std::tm ends at seconds, so the milliseconds come from the time point itself.
    time.wMilliseconds = static_cast<WORD>(form::MillisecondOf(when));
    return time;
}

}  // namespace quorvin::win32
