/*
 * Hands a wish for a tick from one thread to another through a flag that stays set until the
 * waiting side takes it.
 */
#include "cli/tick_view.h"

namespace quorvin::cli {

void TickView::RequestQueryTick() {
    {
        const std::lock_guard lock(m_mutex);
        m_tickAsked = true;
    }
    m_asked.notify_one();
}

void TickView::WaitForTick(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(m_mutex);
    m_asked.wait_until(lock, until, [this] { return m_tickAsked; });
    m_tickAsked = false;
}

}  // namespace quorvin::cli
