/*
 * Turns a system clock reading into calendar fields in the machine's local time zone.
 */
#include "base/platform/local_time.h"

namespace quorvin::platform {

std::tm LocalTime(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_s(&local, &t);
    return local;
}

}  // namespace quorvin::platform
