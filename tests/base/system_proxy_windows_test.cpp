// ReadSystemProxy on Windows: Internet Options' values, written into the current user's registry
// (the tests' own Wine prefix) by each case and put back as they were after it. Every case that
// switches a proxy on keeps every name with a dot and every IPv6 address off it, so that the
// other tests under Wine meanwhile (their sites on 127.0.0.1 and ::1) are not sent to it.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "base/platform/system_proxy.h"
#include "tests/support/case_name.h"

namespace quorvin::platform {
namespace {

constexpr const wchar_t* kInternetSettings =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// A registry value as it was: its type and bytes, or nothing when there was none.
struct SavedValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// Writes values under the user's Internet Settings for as long as it lives, then puts back
// what was there (removing what was not).
class ScopedInternetSettings {
public:
    using Value = std::optional<std::variant<DWORD, std::wstring>>;

    explicit ScopedInternetSettings(const std::map<std::wstring, Value>& values) {
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, kInternetSettings, 0, nullptr, 0,
                              KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &m_key,
                              nullptr) != ERROR_SUCCESS) {
            throw std::runtime_error("Internet Settings cannot be opened");
        }
        for (const auto& [name, value] : values) {
            m_saved[name] = Saved(name);
            Write(name, value);
        }
    }
    ~ScopedInternetSettings() {
        for (const auto& [name, saved] : m_saved) {
            if (saved) {
                ::RegSetValueExW(m_key, name.c_str(), 0, saved->type, saved->bytes.data(),
                                 static_cast<DWORD>(saved->bytes.size()));
            } else {
                ::RegDeleteValueW(m_key, name.c_str());
            }
        }
        ::RegCloseKey(m_key);
    }
    ScopedInternetSettings(const ScopedInternetSettings&) = delete;
    ScopedInternetSettings& operator=(const ScopedInternetSettings&) = delete;

private:
    std::optional<SavedValue> Saved(const std::wstring& name) const {
        SavedValue saved;
        DWORD size = 0;
        if (::RegQueryValueExW(m_key, name.c_str(), nullptr, &saved.type, nullptr, &size) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        saved.bytes.resize(size);
        ::RegQueryValueExW(m_key, name.c_str(), nullptr, &saved.type, saved.bytes.data(), &size);
        return saved;
    }

    void Write(const std::wstring& name, const Value& value) const {
        if (!value) {
            ::RegDeleteValueW(m_key, name.c_str());
        } else if (const DWORD* number = std::get_if<DWORD>(&*value)) {
            ::RegSetValueExW(m_key, name.c_str(), 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(number), sizeof *number);
        } else {
            const std::wstring& text = std::get<std::wstring>(*value);
            ::RegSetValueExW(m_key, name.c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        }
    }

    HKEY m_key = nullptr;
    std::map<std::wstring, std::optional<SavedValue>> m_saved;
};

struct ProxyCase {
    const char* name;
    ScopedInternetSettings::Value enable;
    ScopedInternetSettings::Value server;
    ScopedInternetSettings::Value bypass;
    std::string http;  // what ReadSystemProxy gives
    std::string expectedBypass;
};

void PrintTo(const ProxyCase& c, std::ostream* out) {
    *out << c.name;
}

class InternetOptions : public ::testing::TestWithParam<ProxyCase> {};

TEST_P(InternetOptions, GiveTheFixedProxyWhenSwitchedOn) {
    const ProxyCase& c = GetParam();
    const ScopedInternetSettings settings(
        {{L"ProxyEnable", c.enable}, {L"ProxyServer", c.server}, {L"ProxyOverride", c.bypass}});
    const SystemProxy proxy = ReadSystemProxy();
    EXPECT_EQ(proxy.form, SystemProxy::Form::InternetOptions);
    EXPECT_EQ(proxy.http, c.http);
    EXPECT_EQ(proxy.https, "");
    EXPECT_EQ(proxy.bypass, c.expectedBypass);
}

INSTANTIATE_TEST_SUITE_P(
    ReadSystemProxy, InternetOptions,
    ::testing::Values(
        ProxyCase{"one proxy for every scheme", DWORD{1}, L"proxy.example:3128",
                  L"*.*;*::*;<local>", "proxy.example:3128", "*.*;*::*;<local>"},
        ProxyCase{"a proxy for each scheme", DWORD{1},
                  L"http=web.example:8080;https=secure.example:8443", L"*.*;*::*",
                  "http=web.example:8080;https=secure.example:8443", "*.*;*::*"},
        ProxyCase{"switched off", DWORD{0}, L"proxy.example:3128", L"<local>", "", ""},
        ProxyCase{"never switched on", std::nullopt, L"proxy.example:3128", std::nullopt, "", ""},
        ProxyCase{"switched on without a server", DWORD{1}, std::nullopt, std::nullopt, "", ""}),
    testing::CaseName());

}  // namespace
}  // namespace quorvin::platform
