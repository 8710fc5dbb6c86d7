// The stand-in site on a thread of the benchmark's own process, on a free loopback port, its
// log thrown away, answering as `options` say, over https when given TLS files; it stops when
// this object goes.
#pragma once

#include <chrono>
#include <ostream>
#include <streambuf>
#include <thread>

#include "tools/standin-site/standin_site.h"

namespace quorvin::bench {

class StandinThread {
public:
    explicit StandinThread(const standin::TlsFiles& tls = {}, standin::SiteOptions options = {})
        : m_log(&m_null), m_site(m_log, options, tls) {
        m_port = m_site.Bind(0);
        m_thread = std::thread([this] { m_site.Serve(); });
        m_site.WaitUntilServing(std::chrono::seconds(10));
    }
    ~StandinThread() {
        m_site.Stop();
        m_thread.join();
    }
    StandinThread(const StandinThread&) = delete;
    StandinThread& operator=(const StandinThread&) = delete;

    int Port() const { return m_port; }

private:
    class NullBuffer : public std::streambuf {
    protected:
        int overflow(int c) override { return c; }
    };

    NullBuffer m_null;
    std::ostream m_log;
    standin::StandinSite m_site;
    int m_port = 0;
    std::thread m_thread;
};

}  // namespace quorvin::bench
