/*
 * Reads a file in pieces through one descriptor, held from constructor to destructor, and reports
 * failures as error codes.
 */
#include "base/platform/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quorvin::platform {

InputFile::InputFile(const std::filesystem::path& path)
    : m_handle(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (m_handle < 0) {
        m_openError = std::error_code(errno, std::generic_category());
    }
}

InputFile::~InputFile() {
    if (m_handle >= 0) {
        ::close(static_cast<int>(m_handle));
    }
}

InputRead InputFile::Read(char* buffer, std::size_t size) {
    while (true) {
        const ssize_t got = ::read(static_cast<int>(m_handle), buffer, size);
        // May be fewer bytes than `size`; 0 for a non-zero `size` is the end of the file, not an
        // error.
        if (got >= 0) {
            return {static_cast<std::size_t>(got)};
        }
        // A signal that came before any byte was read only repeats the call.
        if (errno != EINTR) {
            return {0, std::error_code(errno, std::generic_category())};
        }
    }
}

}  // namespace quorvin::platform
