// The standard streams on POSIX: text is bytes, and the terminal takes UTF-8.
#include "base/platform/console.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "base/lines.h"

namespace quorvin::platform {
namespace {

int DescriptorOf(OutputStream stream) {
    return stream == OutputStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

bool IsTerminal(OutputStream stream) {
    return ::isatty(DescriptorOf(stream)) == 1;
}

bool WriteText(OutputStream stream, std::string_view utf8) {
    const int fd = DescriptorOf(stream);
    // One write may take only part of the text, so what was taken is dropped and the rest sent;
    // empty text succeeds without a call.
    while (!utf8.empty()) {
        const ssize_t written = ::write(fd, utf8.data(), utf8.size());
        // A signal that came before any byte was written is no failure: the same bytes are tried
        // again.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        utf8.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::string> ReadInputLine() {
    return ReadLine(std::cin);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // With `argc` 0 there is no name to skip, and starting at 1 would put the beginning past the
    // end.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace quorvin::platform
