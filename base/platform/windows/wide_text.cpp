/*
 * Converts between UTF-8 and UTF-16 with one system call each way, into a worst-case buffer then
 * trimmed; failure gives empty text.
 */
#include "base/platform/windows/wide_text.h"

#include <windows.h>

namespace quorvin::platform {

std::wstring ToWide(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    // Large enough: one byte makes at most one unit, and four bytes make two.
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), size);
    wide.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return wide;
}

std::string FromWide(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    // A unit needs at most three bytes; a surrogate pair takes four of its six.
    std::string utf8(static_cast<std::size_t>(size) * 3, '\0');
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(),
                                        static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return utf8;
}

}  // namespace quorvin::platform
