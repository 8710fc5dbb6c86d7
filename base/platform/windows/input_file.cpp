/*
 * Opens an existing file for reading and hands out its bytes in order: the constructor keeps a
 * failed open's error in m_openError, and each Read goes on where the last stopped.
 */
#include "base/platform/input_file.h"

#include <windows.h>

#include <algorithm>

namespace quorvin::platform {
namespace {

HANDLE HandleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::error_code LastError() {
    return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& path)
    : m_handle(reinterpret_cast<std::intptr_t>(
          ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {
    if (HandleOf(m_handle) == INVALID_HANDLE_VALUE) {
        m_openError = LastError();
    }
}

InputFile::~InputFile() {
    if (HandleOf(m_handle) != INVALID_HANDLE_VALUE) {
        ::CloseHandle(HandleOf(m_handle));
    }
}

InputRead InputFile::Read(char* buffer, std::size_t size) {
    DWORD got = 0;
    // Asks for 1 MiB at most, so the size fits a DWORD; filling 3 MiB takes at least three calls.
    if (!::ReadFile(HandleOf(m_handle), buffer,
                    static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20)), &got, nullptr)) {
        // The writing end of a pipe has closed: the file is over.
        return ::GetLastError() == ERROR_BROKEN_PIPE ? InputRead{} : InputRead{0, LastError()};
    }
    // At a disk file's end ReadFile succeeds with 0 bytes, so that end carries no error either.
    return {got};
}

}  // namespace quorvin::platform
