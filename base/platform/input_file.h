// A file read from its start to its end in pieces, as they come: a regular file, a FIFO (the
// opening waits for its writer, as for any program), a pipe's path (/dev/fd/N, as a shell's
// process substitution gives it) or a device alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace quorvin::platform {

// What one read gave: how many bytes (0 at the end), or the system's error.
struct InputRead {
    std::size_t bytes = 0;
    std::error_code error{};
};

class InputFile {
public:
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Why the file could not be opened; none once it is open.
    std::error_code OpenError() const { return m_openError; }
    // Reads what the file gives next, at most `size` bytes, waiting until there is something.
    InputRead Read(char* buffer, std::size_t size);

private:
    std::intptr_t m_handle;
    std::error_code m_openError;
};

}  // namespace quorvin::platform
