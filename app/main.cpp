// Quorvin: the application object, the one window, the message loop.
#include "application.h"
#include "form1.h"
#include "platform/files.h"

int main(int argc, char* argv[]) {
    quorvin::Application application(argc, argv);
    const std::filesystem::path configPath =
        quorvin::platform::ProgramPath().replace_filename("config.ini");
    quorvin::TForm1 Form1(quorvin::EngineOptions::FromEnvironment(), configPath);
    Form1.show();
    return application.exec();
}
