/*
 * Runs a child by fork and execve with its output going to temporary files, not pipes, so a child
 * that writes a lot does not block on a full pipe while the parent only polls for its end. The
 * constructor starts it, Wait reaps it or kills it at the bound and then reads the files back, and
 * the destructor kills what Wait has not reaped. m_pid is positive while a child is still to be
 * reaped and -1 after Wait.
 */
#include "tests/support/program_run.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> Environment(const ProgramRun::EnvironmentChanges& changes) {
    std::vector<std::string> entries;
    // Inherited entries named in `changes` are dropped first, so a changed variable appears once
    // and a removed one not at all.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!changes.contains(text.substr(0, text.find('=')))) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : changes) {
        if (value) {
            entries.push_back(name + "=" + *value);
        }
    }
    return entries;
}

// The pointers reach into `texts`, which must outlive them unmodified; execve needs the null at
// the end.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::string ReadAll(std::FILE* file) {
    std::string text;
    // The child's writes moved the file offset it shares with `file`, so reading has to go back to
    // the start.
    std::rewind(file);
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file)) {
        text.append(buffer, got);
    }
    return text;
}

}  // namespace

ProgramRun::ProgramRun(const std::string& program, const std::vector<std::string>& args,
                       const EnvironmentChanges& environment,
                       const std::optional<std::string>& input)
    : m_out(std::tmpfile()), m_err(std::tmpfile()), m_in(input ? std::tmpfile() : nullptr) {
    if (m_out == nullptr || m_err == nullptr || (input && m_in == nullptr)) {
        throw std::runtime_error("no temporary file for the program's input or output");
    }
    if (m_in != nullptr) {
        std::fwrite(input->data(), 1, input->size(), m_in);
        // The flush moves the bytes from this process's buffer into the file; without the rewind
        // the child would start reading at the shared offset, the end.
        std::fflush(m_in);
        std::rewind(m_in);
    }
    // Built before the fork, because allocating memory in the child of a threaded process can
    // deadlock.
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp = Environment(environment);
    std::vector<char*> argPointers = Pointers(argv);
    std::vector<char*> envPointers = Pointers(envp);
    m_pid = ::fork();
    if (m_pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        if (m_in != nullptr) {
            ::dup2(::fileno(m_in), STDIN_FILENO);
        }
        ::dup2(::fileno(m_out), STDOUT_FILENO);
        ::dup2(::fileno(m_err), STDERR_FILENO);
        ::execve(program.c_str(), argPointers.data(), envPointers.data());
        ::_exit(127);
    }
}

ProgramRun::~ProgramRun() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    std::fclose(m_out);
    std::fclose(m_err);
    if (m_in != nullptr) {
        std::fclose(m_in);
    }
}

ProgramResult ProgramRun::Wait(std::chrono::milliseconds bound) {
    ProgramResult result;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    pid_t ended = 0;
    rusage usage{};
    while ((ended = ::wait4(m_pid, &status, WNOHANG, &usage)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    if (ended == 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    } else if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
        // Linux gives ru_maxrss in KiB.
        result.peakResidentBytes = usage.ru_maxrss * 1024LL;
    } else if (WIFSIGNALED(status)) {
        // For example, SIGKILL, number 9, gives 137.
        result.status = 128 + WTERMSIG(status);
        result.peakResidentBytes = usage.ru_maxrss * 1024LL;
    }
    m_pid = -1;
    result.out = ReadAll(m_out);
    result.err = ReadAll(m_err);
    return result;
}

bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigCgt:")) {
            // The mask is hexadecimal, with signal n at bit n - 1: SIGTERM, 15, is bit 14, or
            // 0x4000.
            const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
            return (caught >> (signal - 1)) & 1U;
        }
    }
    return false;
}

}  // namespace quorvin::testing
