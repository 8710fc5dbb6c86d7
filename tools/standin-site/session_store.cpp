/*
 * Keeps session ids in a map for lookup and in a queue for age, changing both together under one
 * mutex.
 */
#include "tools/standin-site/session_store.h"

namespace quorvin::standin {

std::string SessionStore::Open(const Vehicle& vehicle) {
    const std::lock_guard lock(m_mutex);
    std::string id = NewId();
    while (m_sessions.contains(id)) {
        id = NewId();
    }
    if (m_openingOrder.size() == kCapacity) {
        m_sessions.erase(m_openingOrder.front());
        m_openingOrder.pop_front();
    }
    // Stores the address, so the vehicle must outlive its session.
    m_sessions.emplace(id, &vehicle);
    m_openingOrder.push_back(id);
    return id;
}

const Vehicle* SessionStore::Find(std::string_view id) const {
    const std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(id);
    return it == m_sessions.end() ? nullptr : it->second;
}

// The caller must hold m_mutex, because drawing changes m_random. Each 64-bit draw gives 16
// digits, lowest four bits first.
std::string SessionStore::NewId() {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string id;
    for (int half = 0; half < 2; ++half) {
        uint64_t bits = m_random();
        for (int i = 0; i < 16; ++i, bits >>= 4) {
            id.push_back(kDigits[bits & 0xF]);
        }
    }
    return id;
}

}  // namespace quorvin::standin
