/*
 * Runs tinyproxy as a child on a port that was free a moment before, and polls until it accepts a
 * connection. The constructor makes up to three attempts through Start, which writes the
 * configuration, forks and watches for an early end or an open port. m_pid stays positive only
 * while there is a child to stop, so Stop does nothing after a failed attempt.
 */
#include "tests/support/tinyproxy_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/loopback_socket.h"

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kStartBound = 10s;
constexpr auto kStopBound = 10s;
constexpr int kTries = 3;  // a free port may be taken by another before tinyproxy binds it

int FreePort() {
    int port = 0;
    // Bind fills in the port it got; closing the socket at once leaves that port for tinyproxy to
    // bind.
    loopback::Close(loopback::Bind(port, false));
    return port;
}

bool Accepts(int port) {
    try {
        loopback::Close(loopback::Connect(port));
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

bool EndsWithin(pid_t pid, std::chrono::milliseconds bound) {
    // waitpid gives 0 while the child runs. After true the child has been reaped, so its pid must
    // not be signalled again.
    for (const auto deadline = Clock::now() + bound; ::waitpid(pid, nullptr, WNOHANG) == 0;) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

}  // namespace

TinyproxyProcess::TinyproxyProcess(const std::string& program) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (Start(program, FreePort())) {
            return;
        }
    }
    throw std::runtime_error("tinyproxy did not start: " + program + "\n" + Log());
}

TinyproxyProcess::~TinyproxyProcess() {
    Stop();
}

std::string TinyproxyProcess::Configuration(int port, const std::filesystem::path& folder) {
    const std::string dir = folder.string() + "/";
    std::ostringstream conf;
    conf << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 16\n"
         << "LogFile \"" << dir << "tinyproxy.log\"\nLogLevel Info\n"
         << "PidFile \"" << dir << "tinyproxy.pid\"\n";
    return conf.str();
}

bool TinyproxyProcess::Start(const std::string& program, int port) {
    const std::string conf = (m_folder.Path() / "tinyproxy.conf").string();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the child reads it.
    std::ofstream(conf) << Configuration(port, m_folder.Path());
    // Taken before the fork for the child to compare: if the parent dies before prctl has run, no
    // death signal follows, but getppid then gives another pid.
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127);  // the test's process died before the line above
        }
        ::execl(program.c_str(), program.c_str(), "-d", "-c", conf.c_str(), nullptr);
        ::_exit(127);
    }
    for (const auto deadline = Clock::now() + kStartBound; Clock::now() < deadline;) {
        // Looked at before the port, so that once tinyproxy has ended, another program accepting
        // on the same port is not taken for it. The child is reaped by this call, hence the
        // cleared pid; false lets the constructor try another port.
        if (::waitpid(m_pid, nullptr, WNOHANG) != 0) {
            m_pid = -1;
            return false;
        }
        if (Accepts(port)) {
            m_port = port;
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    Stop();
    return false;
}

void TinyproxyProcess::Stop() {
    if (m_pid <= 0) {
        return;
    }
    ::kill(m_pid, SIGTERM);
    if (!EndsWithin(m_pid, kStopBound)) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

std::string TinyproxyProcess::Log() const {
    // Without a log file the stream does not open and the text stays empty.
    std::ifstream in(m_folder.Path() / "tinyproxy.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace quorvin::testing
