// config.ini's [Site] section read on a thread of its own, for a config.ini too large to be read
// at once as a query starts: the window's thread takes the site's names once they are there. A
// read that is no longer wanted (a new click, the window closing) ends by itself; nobody waits
// for it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "query/site.h"

namespace quorvin::form {

class PendingSiteRead {
public:
    // Starts reading `config`; `arrived` is called on the reading thread once the outcome is
    // there, never after this object is gone.
    PendingSiteRead(std::filesystem::path config, std::function<void()> arrived);
    ~PendingSiteRead();
    PendingSiteRead(const PendingSiteRead&) = delete;
    PendingSiteRead& operator=(const PendingSiteRead&) = delete;

    // Whether the outcome is there.
    bool Ready() const;
    // The site's names, as ReadSiteHosts gives them (its SiteHostError when a value is refused),
    // once Ready.
    SiteHosts Hosts() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

}  // namespace quorvin::form
