// quorvin-standin-site: serves the stand-in site on 127.0.0.1 until SIGINT or SIGTERM, or
// until its lifetime is over.
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "base/program_info.h"
#include "tools/standin-site/command_line.h"
#include "tools/standin-site/standin_site.h"

namespace {

using quorvin::standin::CommandLine;
using quorvin::standin::StandinSite;

// SIGINT and SIGTERM are taken by WaitForStop alone: blocked here, before any thread starts,
// so that every thread inherits the mask.
sigset_t BlockStopSignals() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would otherwise end the process; ignored, the
    // write fails with an error instead.
    signal(SIGPIPE, SIG_IGN);
    return stopSignals;
}

// Returns when a stop signal arrives or the lifetime, if any, is over.
void WaitForStop(const sigset_t& stopSignals, std::optional<std::chrono::seconds> lifetime) {
    if (!lifetime) {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        return;
    }
    // A fixed deadline on the steady clock keeps the total right when the wait is interrupted and
    // when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + *lifetime;
    while (true) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero()) {
            return;
        }
        // The nanosecond part of a timespec must stay below one second, so 2.5 s left becomes 2 s
        // and 500000000 ns.
        const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
        const timespec wait{seconds.count(), (left - seconds).count()};
        // A signal number or a timeout ends the wait; only an interruption by another signal goes
        // round again with the time that is left.
        if (sigtimedwait(&stopSignals, nullptr, &wait) >= 0 || errno != EINTR) {
            return;
        }
    }
}

int Run(const CommandLine& line) {
    // This has to come before the site is made and the server thread starts, or a thread with the
    // signals unblocked could take them.
    const sigset_t stopSignals = BlockStopSignals();
    std::unique_ptr<StandinSite> made;
    try {
        made = std::make_unique<StandinSite>(std::cerr, line.site, line.tls);
    } catch (const std::runtime_error& error) {
        std::cerr << "quorvin-standin-site: " << error.what() << "\n";
        return 1;
    }
    StandinSite& site = *made;
    const int port = site.Bind(line.port);
    if (port < 0) {
        std::cerr << "quorvin-standin-site: cannot listen on 127.0.0.1:" << line.port << "\n";
        return 1;
    }
    // The flush lets a program reading this through a pipe learn the port at once, also when port
    // 0 was asked for.
    std::cout << port << std::endl;
    std::cerr << "quorvin-standin-site: serving the stand-in site on "
              << (line.tls.certificate.empty() ? "http" : "https") << "://127.0.0.1:" << port
              << "/";
    if (line.lifetime) {
        std::cerr << " for " << line.lifetime->count() << " s";
    }
    std::cerr << std::endl;
    std::thread server([&site] { site.Serve(); });
    // If serving has not begun within ten seconds, the wait is skipped and the shutdown below
    // still runs.
    if (site.WaitUntilServing(std::chrono::seconds(10))) {
        WaitForStop(stopSignals, line.lifetime);
    }
    site.Stop();
    // The thread uses the site by reference, so it must end before the site is destroyed;
    // destroying an unjoined thread would also terminate the process.
    server.join();
    std::cerr << "quorvin-standin-site: stopped" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line =
        quorvin::standin::ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
    // Help wins over a later mistake: "--help --bogus" prints the usage and returns 0, while
    // "--bogus --help" stops at the first argument and returns 2.
    if (line.help) {
        std::cout << quorvin::standin::kUsage;
        return 0;
    }
    if (line.version) {
        std::cout << "quorvin-standin-site " QUORVIN_VERSION "\n";
        return 0;
    }
    if (!line.error.empty()) {
        std::cerr << "quorvin-standin-site: " << line.error << "\n" << quorvin::standin::kUsage;
        return 2;
    }
    return Run(line);
}
