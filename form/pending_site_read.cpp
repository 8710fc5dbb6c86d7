#include "form/pending_site_read.h"

#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "settings/site_settings.h"

namespace quorvin::form {

// What the reading thread and the window's thread share; it lives as long as either holds it.
struct PendingSiteRead::Shared {
    mutable std::mutex mutex;
    std::optional<SiteHosts> hosts;  // guarded by mutex, as are the next two
    std::exception_ptr error;
    std::function<void()> arrived;  // emptied on abandoning
};

PendingSiteRead::PendingSiteRead(std::filesystem::path config, std::function<void()> arrived)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->arrived = std::move(arrived);
    std::thread([shared = m_shared, config = std::move(config)] {
        std::optional<SiteHosts> hosts;
        std::exception_ptr error;
        try {
            hosts = ReadSiteHosts(config);
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(shared->mutex);
        shared->hosts = std::move(hosts);
        shared->error = error;
        if (shared->arrived) {
            shared->arrived();
        }
    }).detach();
}

PendingSiteRead::~PendingSiteRead() {
    const std::lock_guard lock(m_shared->mutex);
    m_shared->arrived = nullptr;
}

bool PendingSiteRead::Ready() const {
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->hosts || m_shared->error;
}

SiteHosts PendingSiteRead::Hosts() const {
    const std::lock_guard lock(m_shared->mutex);
    if (m_shared->error) {
        std::rethrow_exception(m_shared->error);
    }
    return m_shared->hosts.value();
}

}  // namespace quorvin::form
