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
#include "tests/support/fixtures.h"
#include "tests/support/huge_cells.h"
#include "tests/support/loopback_server.h"
#include "tests/support/peak_memory.h"

namespace quorvin {
namespace {

testing::Reply Slow(std::string bytes) {
    testing::Reply reply{std::move(bytes)};
    reply.delay = std::chrono::seconds(2);
    return reply;
}

// The longest stall of the window's event loop, from the click to the query's end, against a
// site that gives `replies`.
void MeasureLongestStall(benchmark::State& state, std::vector<testing::Reply> replies) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "quorvin-bench";
    char* argv[] = {name, nullptr};
    app::Application application(argc, argv);
    testing::LoopbackServer site(std::move(replies));
    QTemporaryDir folder;
    EngineOptions options;
    options.site = SiteAddress{"127.0.0.1", site.Port()};
    app::TForm1 form(options, (folder.path() + "/config.ini").toStdString());
    form.show();
    form.findChild<QLineEdit*>("Edit1")->setText("A12345");
    form.findChild<QLineEdit*>("Edit2")->setText("123456");
    auto* tick = form.findChild<QTimer*>("Timer1");

    for (auto _ : state) {
        qint64 longest = 0;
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
        form.findChild<QToolButton*>("SpeedButton1")->click();
        sinceBeat.start();
        beat.start(1);
        QApplication::exec();
        state.counters["longest_stall_ms"] = static_cast<double>(longest) / 1e6;
    }
    state.counters["peak_resident_mb"] =
        static_cast<double>(testing::PeakResidentBytes()) / (1024.0 * 1024.0);
}

void LongestStallDuringASlowQuery(benchmark::State& state) {
    MeasureLongestStall(state, {
                                   Slow("HTTP/1.1 200 OK\r\n\r\n"),
                                   Slow(testing::ReadFixture("pages/vehicle_unprocessed.http")),
                                   Slow(testing::ReadFixture("pages/violation_list.http")),
                                   Slow(testing::ReadFixture("pages/violation_detail.http")),
                               });
}
BENCHMARK(LongestStallDuringASlowQuery)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Each page of the query (a 30 MiB answer) holds two cells of 15 MiB. Its peak memory is the
// process's: run it alone (--benchmark_filter=HugeCells) for the window's own.
void LongestStallWithHugeCells(benchmark::State& state) {
    const testing::HugeCellPages pages = testing::MakeHugeCellPages(15 << 20);
    MeasureLongestStall(
        state, {{"HTTP/1.1 200 OK\r\n\r\n"}, {pages.vehicle}, {pages.list}, {pages.detail}});
}
BENCHMARK(LongestStallWithHugeCells)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace quorvin
