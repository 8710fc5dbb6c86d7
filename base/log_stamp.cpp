/*
 * Formats a local time into a fixed buffer, where the 19 characters of a four-digit year's stamp
 * fit easily.
 */
#include "base/log_stamp.h"

#include "base/platform/local_time.h"

namespace quorvin {

std::string LogStamp(std::chrono::system_clock::time_point when) {
    const std::tm local = platform::LocalTime(when);
    char buffer[32];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(buffer, n);
}

}  // namespace quorvin
