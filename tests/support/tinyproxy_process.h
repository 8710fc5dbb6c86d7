// tinyproxy from the system, started by a test as an HTTP proxy on a free loopback port: in the
// foreground, as the test's own user, its configuration, pid file and log in a folder of its
// own. It is stopped (SIGTERM, SIGKILL after a bounded wait) and reaped when this object goes,
// and gets SIGKILL if the test's process dies first.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "tests/support/temporary_folder.h"

namespace quorvin::testing {

class TinyproxyProcess {
public:
    // Starts `program` (the tinyproxy binary) and waits, within a bound, until it accepts
    // connections. Throws std::runtime_error, with its log, when it does not.
    explicit TinyproxyProcess(const std::string& program);
    ~TinyproxyProcess();
    TinyproxyProcess(const TinyproxyProcess&) = delete;
    TinyproxyProcess& operator=(const TinyproxyProcess&) = delete;

    int Port() const { return m_port; }
    // What tinyproxy has written to its log so far.
    std::string Log() const;

    // The configuration: listens on 127.0.0.1:`port`, logs every request to `folder`.
    static std::string Configuration(int port, const std::filesystem::path& folder);

private:
    // Starts tinyproxy on `port`; true once it accepts connections, false when it ended first.
    bool Start(const std::string& program, int port);
    void Stop();

    TemporaryFolder m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace quorvin::testing
