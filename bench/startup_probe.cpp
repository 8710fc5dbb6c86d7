// Start-up probes for bench/program.sh: each builds its window, shows it and ends the process
// at the window's first paint. With an argument "bare" it shows a plain Qt window of the same
// size instead of Quorvin's, as the floor.
#include <unistd.h>

#include <QEvent>
#include <QFile>
#include <QWidget>
#include <cstring>
#include <memory>

#include "app/application.h"
#include "app/tform1.h"

namespace {

// Ends the process when the watched window paints for the first time.
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ::_exit(0);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    quorvin::app::Application application(argc, argv);
    FirstPaint firstPaint;
    std::unique_ptr<QWidget> window;
    if (bare) {
        window = std::make_unique<QWidget>();
        window->resize(536, 395);
    } else {
        const std::filesystem::path folder =
            QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
        window = std::make_unique<quorvin::app::TForm1>(quorvin::EngineOptions::FromEnvironment(),
                                                        folder / "config.ini");
    }
    window->installEventFilter(&firstPaint);
    window->show();
    return application.exec();
}
