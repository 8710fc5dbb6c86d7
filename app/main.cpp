// Quorvin: the application object, the one window, the message loop.
#include <QFile>

#include "application.h"
#include "form1.h"

int main(int argc, char* argv[]) {
    quorvin::Application application(argc, argv);
    const std::filesystem::path folder =
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    quorvin::TForm1 Form1(quorvin::EngineOptions::FromEnvironment(), folder / "config.ini");
    Form1.show();
    return application.exec();
}
