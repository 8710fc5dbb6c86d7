// Start-up probe for bench/program.sh: builds the application object and the window as main.cpp
// does, shows it and ends the process once the window is drawn (bench/first_frame.h).
#include <QFile>

#include "app/application.h"
#include "app/tform1.h"
#include "bench/first_frame.h"

int main(int argc, char* argv[]) {
    quorvin::app::Application application(argc, argv);
    const std::filesystem::path folder =
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    quorvin::app::TForm1 window(quorvin::EngineOptions::FromEnvironment(), folder / "config.ini");
    quorvin::bench::FirstFrame firstFrame;
    window.installEventFilter(&firstFrame);
    window.show();
    return application.exec();
}
