// The window's event loop during a whole query: the longest stretch in which it could not take
// an event (the longest gap between the beats of a 1 ms timer), with the real Form1, offscreen;
// against a site that takes 2 s for each page, and against one whose pages hold 15 MiB cells.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

#include "app/application.h"
#include "app/tform1.h"
#include "base/platform/memory.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_server.h"
#include "tests/support/peak_memory.h"
#include "tests/support/site_process.h"

namespace quorvin {
namespace {

testing::Reply Slow(std::string bytes) {
    testing::Reply reply{std::move(bytes)};
    reply.delay = std::chrono::seconds(2);
    return reply;
}

// The longest stall of the window's event loop, from the click to the query's end, against the
// site at `port` on 127.0.0.1; over every iteration, each a query of its own.
void MeasureLongestStall(benchmark::State& state, int port) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::ReturnLargeBlocks();  // as main.cpp does
    int argc = 1;
    char name[] = "quorvin-bench";
    char* argv[] = {name, nullptr};
    app::Application application(argc, argv);
    QTemporaryDir folder;
    EngineOptions options;
    options.site = SiteAddress{"127.0.0.1", port};
    app::TForm1 form(options, (folder.path() + "/config.ini").toStdString());
    form.show();
    form.findChild<QLineEdit*>("Edit1")->setText("A12345");
    form.findChild<QLineEdit*>("Edit2")->setText("123456");
    auto* tick = form.findChild<QTimer*>("Timer1");

    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer sinceBeat;
        QTimer beat;
        beat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceBeat.nsecsElapsed());
            sinceBeat.restart();
            if (!tick->isActive()) {
                QCoreApplication::quit();
            }
        });
        sinceBeat.start();
        form.findChild<QToolButton*>("SpeedButton1")->click();
        beat.start(1);
        QApplication::exec();
    }
    state.counters["longest_stall_ms"] = static_cast<double>(longest) / 1e6;
    state.counters["peak_resident_mb"] =
        static_cast<double>(testing::PeakResidentBytes()) / (1024.0 * 1024.0);
}

void LongestStallDuringASlowQuery(benchmark::State& state) {
    testing::LoopbackServer site({
        Slow("HTTP/1.1 200 OK\r\n\r\n"),
        Slow(testing::ReadFixture("pages/vehicle_unprocessed.http")),
        Slow(testing::ReadFixture("pages/violation_list.http")),
        Slow(testing::ReadFixture("pages/violation_detail.http")),
    });
    MeasureLongestStall(state, site.Port());
}
BENCHMARK(LongestStallDuringASlowQuery)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The stand-in site, a process of its own, makes each page of the query (30 MiB) hold two cells
// of 15 MiB; the second query begins by dropping the first one's rows. The peak memory is the
// window's own when this runs alone (--benchmark_filter=HugeCells).
void LongestStallWithHugeCells(benchmark::State& state) {
    const testing::SiteProcess site(QUORVIN_STANDIN_SITE, 600, {"--cell-bytes", "15728640"});
    MeasureLongestStall(state, site.Port());
}
BENCHMARK(LongestStallWithHugeCells)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace quorvin
