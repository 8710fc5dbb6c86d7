// The local time of day, as the system's time zone has it.
#pragma once

#include <chrono>
#include <ctime>

namespace quorvin::platform {

// `when` broken down in the local time zone.
std::tm LocalTime(std::chrono::system_clock::time_point when);

}  // namespace quorvin::platform
