// The standard streams on Windows: a console takes and gives UTF-16 characters
// (WriteConsoleW, ReadConsoleW), whatever its code page; files and pipes get the UTF-8 bytes.
#include "base/platform/console.h"

#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <algorithm>
#include <iostream>

#include "base/lines.h"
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

// A line typed into the console; a line that starts with Ctrl+Z ends the input, as in Windows'
// own programs.
std::optional<std::string> ReadConsoleLine(HANDLE console) {
    std::wstring line;
    wchar_t buffer[256];
    while (line.empty() || line.back() != L'\n') {
        DWORD got = 0;
        if (!::ReadConsoleW(console, buffer, 256, &got, nullptr) || got == 0) {
            break;
        }
        line.append(buffer, got);
    }
    if (line.empty() || line.front() == L'\x1A') {
        return std::nullopt;
    }
    while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) {
        line.pop_back();
    }
    return FromWide(line);
}

}  // namespace

bool IsTerminal(OutputStream stream) {
    return IsConsole(HandleOf(stream));
}

bool WriteText(OutputStream stream, std::string_view utf8) {
    const HANDLE handle = HandleOf(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    return IsConsole(handle) ? WriteToConsole(handle, ToWide(utf8)) : WriteToFile(handle, utf8);
}

std::optional<std::string> ReadInputLine() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (IsConsole(input)) {
        return ReadConsoleLine(input);
    }
    return ReadLine(std::cin);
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
