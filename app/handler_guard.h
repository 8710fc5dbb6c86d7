// The guard every event handler's body runs in: an exception never unwinds through Qt's own
// frames; its message goes to the application's error box and the program goes on.
#pragma once

#include <exception>
#include <optional>
#include <utility>

#include <QString>

#include "application.h"

namespace quorvin {

// Runs `body`; true when it returned normally, false when it threw (the message was shown).
template <typename Body>
bool RunGuarded(Body&& body) noexcept {
    std::optional<QString> failure;
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("Unknown exception");
    }
    Application::ShowError(*failure);
    return false;
}

}  // namespace quorvin
