// Quorvin: the application object, the one window, the message loop.
#include "application.h"
#include "form1.h"
#include "platform/files.h"
#include "saved_inputs.h"

int main(int argc, char* argv[]) {
    quorvin::Application application(argc, argv);
    quorvin::TForm1 Form1(quorvin::EngineOptions::FromEnvironment(),
                          quorvin::form::ConfigPath(quorvin::platform::ProgramPath()));
    Form1.show();
    return application.exec();
}
