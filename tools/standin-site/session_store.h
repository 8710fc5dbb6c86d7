// The site's sessions: each vehicle lookup opens one, and the violation list and detail pages
// are served only within it. Safe to use from the server's worker threads.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <string_view>

#include "tools/standin-site/sample_vehicles.h"

namespace quorvin::standin {

class SessionStore {
public:
    // The most sessions kept; opening one more forgets the oldest.
    static constexpr size_t kCapacity = 4096;

    // Opens a session for `vehicle` and returns its id: 32 random hexadecimal digits.
    std::string Open(const Vehicle& vehicle);
    // The vehicle of an open session; null for an unknown id.
    const Vehicle* Find(std::string_view id) const;

private:
    std::string NewId();

    mutable std::mutex m_mutex;
    std::map<std::string, const Vehicle*, std::less<>> m_sessions;
    std::deque<std::string> m_openingOrder;
    std::mt19937_64 m_random{std::random_device{}()};
};

}  // namespace quorvin::standin
