// The window's event loop during a whole query against a site that takes 2 s for each page:
// the longest stretch in which it could not take an event (the longest gap between the beats of
// a 1 ms timer), with the real Form1, offscreen.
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
#include "tests/support/loopback_server.h"

namespace quorvin {
namespace {

testing::Reply Slow(std::string bytes) {
    testing::Reply reply{std::move(bytes)};
    reply.delay = std::chrono::seconds(2);
    return reply;
}

void LongestStallDuringASlowQuery(benchmark::State& state) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "quorvin-bench";
    char* argv[] = {name, nullptr};
    app::Application application(argc, argv);
    testing::LoopbackServer site({
        Slow("HTTP/1.1 200 OK\r\n\r\n"),
        Slow(testing::ReadFixture("pages/vehicle_unprocessed.http")),
        Slow(testing::ReadFixture("pages/violation_list.http")),
        Slow(testing::ReadFixture("pages/violation_detail.http")),
    });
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
}
BENCHMARK(LongestStallDuringASlowQuery)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace quorvin
