#include "clock_text.h"

#include "clock_rule.h"

namespace quorvin::win32 {
namespace {

std::wstring DatePart(const SYSTEMTIME& when, const wchar_t* locale) {
    wchar_t text[128] = L"";
    ::GetDateFormatEx(locale, DATE_SHORTDATE, &when, nullptr, text, 128, nullptr);
    return text;
}

std::wstring TimePart(const SYSTEMTIME& when, const wchar_t* locale) {
    wchar_t text[128] = L"";
    ::GetTimeFormatEx(locale, 0, &when, nullptr, text, 128);
    return text;
}

}  // namespace

std::wstring ClockText(const SYSTEMTIME& when, const wchar_t* locale) {
    const wchar_t* name = locale != nullptr ? locale : LOCALE_NAME_USER_DEFAULT;
    std::wstring text = DatePart(when, name);
    if (form::ClockShowsTime(when.wHour, when.wMinute, when.wSecond)) {
        text += L' ';
        text += TimePart(when, name);
    }
    return text;
}

}  // namespace quorvin::win32
