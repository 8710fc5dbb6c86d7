// A program run as a child process with the arguments, environment and standard input a test
// gives it; its standard output and error are kept. It is killed and reaped when this object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvin::testing {

struct ProgramResult {
    // The exit status; 128 + the signal's number when a signal ended it; -1 when it was still
    // running at the bound and had to be killed.
    int status = -1;
    std::string out;
    std::string err;
    long long peakResidentBytes = 0;  // the most memory the program held at once
};

class ProgramRun {
public:
    // Environment changes: a value sets the variable, nothing removes it; the rest is this
    // process's environment.
    using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

    // `input`, when given, is the program's standard input; otherwise it inherits this
    // process's.
    ProgramRun(const std::string& program, const std::vector<std::string>& args,
               const EnvironmentChanges& environment = {},
               const std::optional<std::string>& input = std::nullopt);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t Pid() const { return m_pid; }
    // Waits at most `bound` for the program to end (then kills it) and returns what it did.
    ProgramResult Wait(std::chrono::milliseconds bound);

private:
    pid_t m_pid = -1;
    std::FILE* m_out = nullptr;
    std::FILE* m_err = nullptr;
    std::FILE* m_in = nullptr;
};

// Whether the process `pid` catches `signal` (a handler is installed), as Linux tells.
bool Catches(pid_t pid, int signal);

}  // namespace quorvin::testing
