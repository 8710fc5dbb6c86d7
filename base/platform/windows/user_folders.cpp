// The user's folders on Windows: the roaming application data folder, as %APPDATA% names it.
#include "base/platform/user_folders.h"

#include <windows.h>

#include <string>

namespace quorvin::platform {

std::filesystem::path UserConfigFolder() {
    std::wstring folder(MAX_PATH, L'\0');
    DWORD length =
        ::GetEnvironmentVariableW(L"APPDATA", folder.data(), static_cast<DWORD>(folder.size()));
    if (length >= folder.size()) {
        folder.resize(length);
        length =
            ::GetEnvironmentVariableW(L"APPDATA", folder.data(), static_cast<DWORD>(folder.size()));
    }
    folder.resize(length < folder.size() ? length : 0);
    return folder;
}

}  // namespace quorvin::platform
