// A query probe for bench/program.sh: builds the application and Form1 as main.cpp does (with
// config.ini in a temporary folder), types a plate and an engine number and clicks the button,
// then runs. With --close-after MS it asks the window to close that long after the click and
// prints, in milliseconds since the start, when it did; with --never-answering the site is a
// loopback server in this process that takes every request and never answers.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstring>
#include <optional>

#include "app/application.h"
#include "app/tform1.h"
#include "tests/support/loopback_server.h"

int main(int argc, char* argv[]) {
    QElapsedTimer since;
    since.start();
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: quorvin-query-probe PLATE ENGINE [--close-after MS] "
                     "[--never-answering]\n");
        return 2;
    }
    int closeAfter = -1;
    bool neverAnswering = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--close-after") == 0 && i + 1 < argc) {
            closeAfter = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--never-answering") == 0) {
            neverAnswering = true;
        }
    }
    quorvin::app::Application application(argc, argv);
    std::optional<quorvin::testing::LoopbackServer> site;
    quorvin::EngineOptions options = quorvin::EngineOptions::FromEnvironment();
    if (neverAnswering) {
        quorvin::testing::Reply never;
        never.holdOpen = true;
        site.emplace(std::vector{never});
        options.site = quorvin::SiteAddress{"127.0.0.1", site->Port()};
    }
    QTemporaryDir folder;
    quorvin::app::TForm1 form(options, (folder.path() + "/config.ini").toStdString());
    form.show();
    form.findChild<QLineEdit*>("Edit1")->setText(QString::fromLocal8Bit(argv[1]));
    form.findChild<QLineEdit*>("Edit2")->setText(QString::fromLocal8Bit(argv[2]));
    form.findChild<QToolButton*>("SpeedButton1")->click();
    if (closeAfter >= 0) {
        QTimer::singleShot(closeAfter, &form, [&] {
            std::printf("closed at %lld ms\n", static_cast<long long>(since.elapsed()));
            std::fflush(stdout);
            form.close();
            QCoreApplication::quit();
        });
    }
    return application.exec();
}
