#include "app/copy_lock.h"

#include <QStandardPaths>

namespace quorvin::app {

CopyLock::CopyLock() {
    // Without it Qt would warn and fall back to a folder of its own making.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        return;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    m_lock = std::make_unique<QLockFile>(folder + QStringLiteral("/quorvin-window.lock"));
    // A window holds it as long as it lives; only a lock whose process has gone is stale.
    m_lock->setStaleLockTime(0);
    m_anotherCopyOpen = !m_lock->tryLock(0) && m_lock->error() == QLockFile::LockFailedError;
}

}  // namespace quorvin::app
