/*
 * Starts a server program as a child and learns its port from the first line it prints, read
 * through a pipe. The constructor returns only once it has a positive port; otherwise it stops the
 * child and throws. Stop sends SIGTERM, waits for the child to end and clears m_pid, so a second
 * call does nothing.
 */
#include "tests/support/site_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace quorvin::testing {
namespace {

// Reads the first line the child prints, waiting at most `millis`.
std::string ReadFirstLine(int fd, int millis) {
    std::string line;
    char c = 0;
    while (line.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        // At end of file read gives 0, so a child that exits without printing ends the wait early.
        if (::poll(&p, 1, millis) <= 0 || ::read(fd, &c, 1) != 1) {
            break;
        }
        line.push_back(c);
    }
    return line;
}

}  // namespace

SiteProcess::SiteProcess(const std::string& program, int lifetimeSeconds,
                         const std::vector<std::string>& options) {
    int out[2];
    if (::pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<std::string> args = {program, "--port", "0", "--lifetime",
                                     std::to_string(lifetimeSeconds)};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    m_pid = ::fork();
    if (m_pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent's write end has to be closed by now: while it was open, the child's exit would
    // not show as end of file.
    const std::string line = ReadFirstLine(out[0], 10'000);
    ::close(out[0]);
    m_port = std::atoi(line.c_str());
    // atoi gives 0 for an empty line or one that does not start with a number. The destructor does
    // not run when a constructor throws, so the child is stopped here.
    if (m_port <= 0) {
        Stop();
        throw std::runtime_error("the stand-in site did not start: " + program);
    }
}

SiteProcess::~SiteProcess() {
    Stop();
}

void SiteProcess::Stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

}  // namespace quorvin::testing
