// The status-bar clock's text.
#pragma once

#include <windows.h>

#include <string>

namespace quorvin::win32 {

// The locale's short date and long time, separated by a blank; the short date alone when
// hours, minutes and seconds are all zero. `locale` is a locale name; null is the user's.
std::wstring ClockText(const SYSTEMTIME& when, const wchar_t* locale = nullptr);

}  // namespace quorvin::win32
