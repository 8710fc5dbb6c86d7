// The program's one error box, and the guard that every event handler's body runs in: an
// exception never unwinds through Windows' own frames; its message goes to the error box and
// the program goes on.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace quorvin::win32 {

// The executable's file name without its extension.
std::wstring Title();
// Shows `message` (UTF-8) as form::ErrorText has it, modally, with the error icon, one OK
// button and Title() as caption.
void ShowError(const std::string& message) noexcept;

// Runs `body`; true when it returned normally, false when it threw (the message was shown).
template <typename Body>
bool RunGuarded(Body&& body) noexcept {
    std::optional<std::string> failure;
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const std::exception& error) {
        failure.emplace(error.what());
    } catch (...) {
        failure.emplace("Unknown exception");
    }
    ShowError(*failure);
    return false;
}

}  // namespace quorvin::win32
