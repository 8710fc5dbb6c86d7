// The standard streams on POSIX: text is bytes, and the terminal takes UTF-8.
#include "base/platform/console.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace quorvin::platform {
namespace {

int DescriptorOf(OutputStream stream) {
    return stream == OutputStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

sigset_t InterruptSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

std::atomic<bool> interrupted{false};

// At the program's exit: an interruption under way ends the program within the few seconds
// that `beforeEnding` may take, so that the program ends by its signal and not with a status of
// its own.
void AwaitInterruption() {
    if (interrupted) {
        std::this_thread::sleep_for(std::chrono::seconds(10));
    }
}

}  // namespace

void MakeStandardStreamsValid() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free descriptor is this one.
            ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
    }
}

bool IsTerminal(OutputStream stream) {
    return ::isatty(DescriptorOf(stream)) == 1;
}

std::error_code WriteText(OutputStream stream, std::string_view utf8) {
    const int fd = DescriptorOf(stream);
    while (!utf8.empty()) {
        const ssize_t written = ::write(fd, utf8.data(), utf8.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return std::error_code(written < 0 ? errno : EIO, std::generic_category());
        }
        utf8.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

InputRead ReadInput(char* buffer, std::size_t size) {
    while (true) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got >= 0) {
            return {static_cast<std::size_t>(got)};
        }
        if (errno != EINTR) {
            return {0, std::error_code(errno, std::generic_category())};
        }
    }
}

// The signals are blocked in every thread and taken by one of their own, which runs
// `beforeEnding` beside the others, then lets the signal end the program as it would have.
void WhenInterrupted(std::function<void()> beforeEnding) {
    const sigset_t signals = InterruptSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::atexit(AwaitInterruption);
    std::thread([signals, beforeEnding = std::move(beforeEnding)] {
        int signal = 0;
        if (::sigwait(&signals, &signal) != 0) {
            return;
        }
        interrupted = true;
        beforeEnding();
        ::signal(signal, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        ::raise(signal);  // pending here until unblocked on this thread
        ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    }).detach();
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // With `argc` 0 there is no name to skip, and starting at 1 would put the beginning past the
    // end.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace quorvin::platform
