#include "error_box.h"

#include <windows.h>

#include "error_text.h"
#include "platform/files.h"
#include "wide_text.h"

namespace quorvin::win32 {

std::wstring Title() {
    return platform::ProgramPath().stem().wstring();
}

void ShowError(const std::string& message) noexcept {
    try {
        const std::wstring text = ToWide(form::ErrorText(message));
        ::MessageBoxW(::GetActiveWindow(), text.c_str(), Title().c_str(), MB_ICONERROR | MB_OK);
    } catch (...) {
        // Not even the box could be made (memory exhausted): nothing more can be shown.
    }
}

}  // namespace quorvin::win32
