// The clock's parts in a locale's formats.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

namespace quorvin::win32 {

// The locale's short date and long time of `when`. `locale` is a locale name; null is the
// user's.
std::wstring ShortDate(const SYSTEMTIME& when, const wchar_t* locale = nullptr);
std::wstring LongTime(const SYSTEMTIME& when, const wchar_t* locale = nullptr);

// `when` in the local time zone, to the millisecond.
SYSTEMTIME LocalSystemTime(std::chrono::system_clock::time_point when);

}  // namespace quorvin::win32
