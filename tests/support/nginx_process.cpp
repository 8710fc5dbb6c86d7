/*
 * Runs nginx as a child process. The constructor tries up to kTries ports; for each, Start writes
 * the configuration, forks, and polls until the child accepts a connection or ends. Between calls
 * m_pid is the running child or -1, and a failed Start has already reaped its child, so the
 * constructor can try again or throw without leaving a process behind. The destructor stops nginx
 * before m_folder, which holds its files, is destroyed.
 */
#include "tests/support/nginx_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/loopback_socket.h"

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kStartBound = 10s;
constexpr auto kStopBound = 10s;
constexpr int kTries = 3;  // a free port may be taken by another before nginx binds it

// A port on 127.0.0.1 that was free a moment ago.
int FreePort() {
    int port = 0;
    // The port must be released before nginx can bind it.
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

// Whether `pid` has ended (and is reaped) within `bound`.
bool EndsWithin(pid_t pid, std::chrono::milliseconds bound) {
    const auto deadline = Clock::now() + bound;
    // 0 means the child still runs; its pid or an error ends the wait.
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

}  // namespace

NginxProcess::NginxProcess(const std::string& program, int sitePort) {
    // An attempt that runs out of time can take 10 s to start and 10 s to stop, so three take
    // about a minute before the exception.
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (Start(program, FreePort(), sitePort)) {
            return;
        }
    }
    throw std::runtime_error("nginx did not start: " + program + "\n" + ErrorLog());
}

NginxProcess::~NginxProcess() {
    Stop();
}

std::string NginxProcess::Configuration(int port, int sitePort,
                                        const std::filesystem::path& folder) {
    const std::string dir = folder.string() + "/";
    const std::string site = "127.0.0.1:" + std::to_string(sitePort);
    std::ostringstream conf;
    // With "daemon off" the forked pid stays nginx's own, which waitpid and kill rely on; a
    // daemon's first process exits at once, and Start would take that for a failure.
    conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
         << "pid " << dir << "nginx.pid;\nerror_log " << dir << "error.log info;\n"
         << "events { worker_connections 64; }\n"
         << "http {\n"
         << "    access_log " << dir << "access.log;\n"
         << "    client_body_temp_path " << dir << "client_body;\n"
         << "    proxy_temp_path " << dir << "proxy;\n"
         << "    fastcgi_temp_path " << dir << "fastcgi;\n"
         << "    uwsgi_temp_path " << dir << "uwsgi;\n"
         << "    scgi_temp_path " << dir << "scgi;\n"
         << "    server {\n"
         << "        listen 127.0.0.1:" << port << ";\n"
         << "        location / {\n"
         << "            proxy_pass http://" << site << ";\n"
         << "            proxy_http_version 1.1;\n"
         << "            proxy_set_header Host $http_host;\n"
         << "            proxy_buffering off;\n"
         << "            proxy_buffer_size 512;\n"
         << "            chunked_transfer_encoding on;\n"
         << "        }\n"
         << "    }\n"
         << "}\n";
    return conf.str();
}

bool NginxProcess::Start(const std::string& program, int port, int sitePort) {
    const std::string dir = m_folder.Path().string();
    const std::string conf = dir + "/nginx.conf";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // nginx reads it.
    std::ofstream(conf) << Configuration(port, sitePort, m_folder.Path());
    std::vector<std::string> args = {program, "-p", dir + "/",         "-c",
                                     conf,    "-e", dir + "/error.log"};
    std::vector<char*> argv;
    // argv points into the strings of `args`, which must not change or go away before execv.
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    // Taken before the fork, so that the child can tell whether it already has another parent.
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid < 0) {
        throw std::runtime_error("fork failed");
    }
    // The child makes only system calls from here, as other threads' locks may be held in its copy
    // of memory. Linux ties the death signal to the thread that forked, so that thread must
    // outlive nginx.
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127);  // the test's process died before the line above
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    const auto deadline = Clock::now() + kStartBound;
    while (Clock::now() < deadline) {
        // The child has ended and is reaped; its pid may be reused, so it is forgotten at once.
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

void NginxProcess::Stop() {
    // Needed because kill with -1 would signal every process the user may signal, and with 0 the
    // test's own process group.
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

std::string NginxProcess::ErrorLog() const {
    std::ifstream in(m_folder.Path() / "error.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace quorvin::testing
