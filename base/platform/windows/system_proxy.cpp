// The user's proxy on Windows: Internet Options' fixed proxy, as the registry keeps it for the
// current user. An automatic configuration script (AutoConfigURL) is not read.
#include "base/platform/system_proxy.h"

#include <windows.h>

#include <string>

#include "base/platform/windows/wide_text.h"

namespace quorvin::platform {
namespace {

constexpr const wchar_t* kInternetSettings =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// A string value of `key` (REG_EXPAND_SZ expanded); empty when it is missing or no string.
std::string ReadString(HKEY key, const wchar_t* name) {
    DWORD size = 0;
    const DWORD types = RRF_RT_REG_SZ;
    if (::RegGetValueW(key, nullptr, name, types, nullptr, nullptr, &size) != ERROR_SUCCESS) {
        return {};
    }
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (::RegGetValueW(key, nullptr, name, types, nullptr, value.data(), &size) != ERROR_SUCCESS) {
        return {};
    }
    value.resize(size / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') {
        value.pop_back();
    }
    return FromWide(value);
}

// Whether the proxy is switched on: ProxyEnable is a DWORD other than 0.
bool Enabled(HKEY key) {
    DWORD enabled = 0;
    DWORD size = sizeof enabled;
    return ::RegGetValueW(key, nullptr, L"ProxyEnable", RRF_RT_REG_DWORD, nullptr, &enabled,
                          &size) == ERROR_SUCCESS &&
           enabled != 0;
}

}  // namespace

SystemProxy ReadSystemProxy() {
    SystemProxy proxy;
    proxy.form = SystemProxy::Form::InternetOptions;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kInternetSettings, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return proxy;
    }
    if (Enabled(key)) {
        proxy.http = ReadString(key, L"ProxyServer");
        proxy.bypass = ReadString(key, L"ProxyOverride");
    }
    ::RegCloseKey(key);
    return proxy;
}

}  // namespace quorvin::platform
