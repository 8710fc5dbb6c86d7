// nginx from the system, started by a test as a reverse proxy on a free loopback port in front of
// a site on another: it runs as the test's own user, in the foreground and without a master
// process, its configuration, pid file, logs and temporary files in a folder of its own. It is
// stopped (SIGTERM, SIGKILL after a bounded wait) and reaped when this object goes, and gets
// SIGKILL if the test's process dies first.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "tests/support/temporary_folder.h"

namespace quorvin::testing {

class NginxProcess {
public:
    // Starts `program` (the nginx binary) proxying to 127.0.0.1:`sitePort` and waits, within a
    // bound, until it accepts connections. Throws std::runtime_error, with its error log, when
    // it does not.
    NginxProcess(const std::string& program, int sitePort);
    ~NginxProcess();
    NginxProcess(const NginxProcess&) = delete;
    NginxProcess& operator=(const NginxProcess&) = delete;

    int Port() const { return m_port; }
    // What nginx has written to its error log so far.
    std::string ErrorLog() const;

    // The configuration: listens on 127.0.0.1:`port` and passes every request on to
    // 127.0.0.1:`sitePort` over HTTP/1.1, unbuffered, so that an answer goes on as it comes, in
    // chunks of at most 512 bytes, each read from the site; every file in `folder`.
    static std::string Configuration(int port, int sitePort, const std::filesystem::path& folder);

private:
    // Starts nginx on `port`; true once it accepts connections, false when it ended first.
    bool Start(const std::string& program, int port, int sitePort);
    void Stop();

    TemporaryFolder m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace quorvin::testing
