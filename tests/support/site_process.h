// The stand-in site as a child process on a free loopback port. It is given a lifetime bound,
// and it is stopped and reaped when this object goes.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace quorvin::testing {

class SiteProcess {
public:
    // Starts `program --port 0 --lifetime <seconds>`, then `options` (as "--chunked"), and
    // waits (bounded) for its port.
    explicit SiteProcess(const std::string& program, int lifetimeSeconds = 120,
                         const std::vector<std::string>& options = {});
    ~SiteProcess();
    SiteProcess(const SiteProcess&) = delete;
    SiteProcess& operator=(const SiteProcess&) = delete;

    int Port() const { return m_port; }

private:
    void Stop();

    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace quorvin::testing
