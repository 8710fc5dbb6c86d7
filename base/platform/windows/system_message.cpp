// System error numbers in words, through FormatMessageW.
#include "base/platform/windows/system_message.h"

#include <windows.h>

#include <cstdio>

#include "base/platform/windows/wide_text.h"

namespace quorvin::platform {

std::string SystemMessage(long code) {
    char number[16];
    std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(code));
    wchar_t words[512];
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, static_cast<DWORD>(code), 0, words,
                                    sizeof words / sizeof words[0], nullptr);
    // The system's words end with a line break and often a full stop.
    while (length > 0 && (words[length - 1] == L'\r' || words[length - 1] == L'\n' ||
                          words[length - 1] == L'.' || words[length - 1] == L' ')) {
        --length;
    }
    return length == 0 ? std::string(number)
                       : std::string(number) + " " + FromWide(std::wstring_view(words, length));
}

}  // namespace quorvin::platform
