// The status-bar clock's text.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

namespace quorvin::win32 {

// The locale's short date and long time, separated by a blank; the short date alone when
// hours, minutes and seconds are all zero. `locale` is a locale name; null is the user's.
std::wstring ClockText(const SYSTEMTIME& when, const wchar_t* locale = nullptr);

// `when` in the local time zone, to the millisecond.
SYSTEMTIME LocalSystemTime(std::chrono::system_clock::time_point when);

}  // namespace quorvin::win32
