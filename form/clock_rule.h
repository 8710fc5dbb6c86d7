// What the status-bar clock shows.
#pragma once

#include <chrono>

namespace quorvin::form {

// The clock shows the locale's short date and long time, separated by a blank; at 00:00:00 the
// short date alone.
constexpr bool ClockShowsTime(int hour, int minute, int second) {
    return hour != 0 || minute != 0 || second != 0;
}

// The millisecond of `when` within its second, 0 to 999 (before 1970 too).
constexpr int MillisecondOf(std::chrono::system_clock::time_point when) {
    const auto msecs =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    return static_cast<int>((msecs % 1000 + 1000) % 1000);
}

// Milliseconds from a time `msec` past a second boundary until just after the next one: the
// clock then never shows the second that has just ended.
constexpr int MsecsToNextSecond(int msec) {
    return 1000 - msec + 1;
}

}  // namespace quorvin::form
