// End requests as signals, through a self-pipe: the handler only writes the signal's number to
// a pipe (write and sigaction are async-signal-safe), and the program reads it in its event loop.
#include "base/platform/end_requests.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace quorvin::platform {
namespace {

constexpr std::array kEndSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; -1 until CatchEndRequests has made it.
int g_readEnd = -1;
int g_writeEnd = -1;

void SetDisposition(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

// The first request is the only one caught: the default action is back for every later one.
// The pipe is non-blocking, so the handler never waits; errno is left as it found it.
void OnEndSignal(int signal) {
    const int savedErrno = errno;
    SetDisposition(SIG_DFL);
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &number, 1);
    errno = savedErrno;
}

}  // namespace

int CatchEndRequests() {
    int ends[2];
    if (g_readEnd >= 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return -1;
    }
    g_readEnd = ends[0];
    g_writeEnd = ends[1];
    SetDisposition(OnEndSignal);
    return g_readEnd;
}

int TakeEndRequest() {
    unsigned char number = 0;
    ssize_t got = -1;
    do {
        got = ::read(g_readEnd, &number, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? number : 0;
}

}  // namespace quorvin::platform
