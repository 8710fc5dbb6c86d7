// The standard streams on Windows: a console takes and gives UTF-16 characters
// (WriteConsoleW, ReadConsoleW), whatever its code page; files and pipes get the UTF-8 bytes.
#include "base/platform/console.h"

#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "base/platform/windows/wide_text.h"

namespace quorvin::platform {
namespace {

// Characters handed to the console in one call, well under what any console takes.
constexpr std::size_t kConsolePiece = 8192;

HANDLE HandleOf(OutputStream stream) {
    return ::GetStdHandle(stream == OutputStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

bool WriteToConsole(HANDLE console, std::wstring_view text) {
    while (!text.empty()) {
        std::size_t piece = std::min(text.size(), kConsolePiece);
        if (piece < text.size() && IS_HIGH_SURROGATE(text[piece - 1])) {
            --piece;  // a surrogate pair goes whole
        }
        DWORD written = 0;
        if (!::WriteConsoleW(console, text.data(), static_cast<DWORD>(piece), &written, nullptr) ||
            written == 0) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

bool WriteToFile(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// What was typed into the console and not yet handed out, as UTF-8; and whether a line that
// starts with Ctrl+Z has ended the input, as in Windows' own programs.
struct ConsoleInput {
    std::string pending;
    bool ended = false;
};

InputRead ReadFromConsole(HANDLE console, char* buffer, std::size_t size) {
    static ConsoleInput input;
    while (input.pending.empty() && !input.ended) {
        wchar_t typed[256];
        DWORD got = 0;
        if (!::ReadConsoleW(console, typed, 256, &got, nullptr) || got == 0) {
            input.ended = true;
            break;
        }
        std::wstring_view text(typed, got);
        if (const std::size_t stop = text.find(L'\x1A'); stop != std::wstring_view::npos) {
            text = text.substr(0, stop);
            input.ended = true;
        }
        input.pending = FromWide(text);
    }
    const std::size_t bytes = std::min(size, input.pending.size());
    input.pending.copy(buffer, bytes);
    input.pending.erase(0, bytes);
    return {bytes};
}

std::error_code LastError() {
    return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}

// The function that an interruption calls before the program ends.
std::function<void()>& BeforeEnding() {
    static std::function<void()> beforeEnding;
    return beforeEnding;
}

std::atomic<bool> interrupted{false};

// Runs on a thread of its own; the handler after it (the system's) then ends the program.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        interrupted = true;
        BeforeEnding()();
    }
    return FALSE;
}

// At the program's exit: an interruption under way ends the program within the few seconds
// that `beforeEnding` may take, so that the program ends with the interruption's status and not
// with a status of its own.
void AwaitInterruption() {
    if (interrupted) {
        ::Sleep(10'000);
    }
}

}  // namespace

void MakeStandardStreamsValid() {
    for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE handle = ::GetStdHandle(which);
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
            const HANDLE null = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, 0, nullptr);
            if (null != INVALID_HANDLE_VALUE) {
                ::SetStdHandle(which, null);
            }
        }
    }
}

bool IsTerminal(OutputStream stream) {
    return IsConsole(HandleOf(stream));
}

std::error_code WriteText(OutputStream stream, std::string_view utf8) {
    const HANDLE handle = HandleOf(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return std::error_code(ERROR_INVALID_HANDLE, std::system_category());
    }
    const bool written =
        IsConsole(handle) ? WriteToConsole(handle, ToWide(utf8)) : WriteToFile(handle, utf8);
    return written ? std::error_code() : LastError();
}

InputRead ReadInput(char* buffer, std::size_t size) {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (IsConsole(input)) {
        return ReadFromConsole(input, buffer, size);
    }
    DWORD got = 0;
    if (!::ReadFile(input, buffer, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20)), &got,
                    nullptr)) {
        // The writing end of a pipe has closed: the input is over.
        return ::GetLastError() == ERROR_BROKEN_PIPE ? InputRead{} : InputRead{0, LastError()};
    }
    return {got};
}

void WhenInterrupted(std::function<void()> beforeEnding) {
    BeforeEnding() = std::move(beforeEnding);
    std::atexit(AwaitInterruption);
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

std::vector<std::string> ProgramArguments(int, char**) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(FromWide(wide[i]));
    }
    ::LocalFree(wide);
    return arguments;
}

}  // namespace quorvin::platform
