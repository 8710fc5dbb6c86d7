// The stamp that begins every line of the query log.
#pragma once

#include <chrono>
#include <string>

namespace quorvin {

// Local time as "yyyy-mm-dd hh:nn:ss".
std::string LogStamp(std::chrono::system_clock::time_point when);

}  // namespace quorvin
