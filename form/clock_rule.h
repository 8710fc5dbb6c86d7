// What the status-bar clock shows.
#pragma once

namespace quorvin::form {

// The clock shows the locale's short date and long time, separated by a blank; at 00:00:00 the
// short date alone.
constexpr bool ClockShowsTime(int hour, int minute, int second) {
    return hour != 0 || minute != 0 || second != 0;
}

// Milliseconds from a time `msec` past a second boundary until just after the next one: the
// clock then never shows the second that has just ended.
constexpr int MsecsToNextSecond(int msec) {
    return 1000 - msec + 1;
}

}  // namespace quorvin::form
