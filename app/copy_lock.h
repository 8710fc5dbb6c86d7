// Whether the window of another Quorvin is open, for the place of a new window: each window
// holds a lock file in the user's runtime folder ($XDG_RUNTIME_DIR) while it lives, and a window
// that finds it held by a live process is not the first copy. Without a runtime folder (no
// desktop session) every window counts as the first.
#pragma once

#include <QLockFile>

#include <memory>

namespace quorvin::app {

class CopyLock {
public:
    CopyLock();

    bool AnotherCopyOpen() const { return m_anotherCopyOpen; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_anotherCopyOpen = false;
};

}  // namespace quorvin::app
