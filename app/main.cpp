// Quorvin: the command line, the application object, the one window, the message loop.
#include "application.h"
#include "command_line.h"
#include "end_request_watcher.h"
#include "platform/end_requests.h"
#include "platform/files.h"
#include "saved_inputs.h"
#include "tform1.h"

int main(int argc, char* argv[]) {
    if (const auto status = quorvin::AnswerCommandLine(argc, argv)) {
        return *status;
    }
    // Caught before anything else runs, so a request that comes early waits for the window.
    const int endRequests = quorvin::platform::CatchEndRequests();
    quorvin::Application application(argc, argv);
    quorvin::TForm1 Form1(quorvin::EngineOptions::FromEnvironment(),
                          quorvin::form::ConfigPath(quorvin::platform::ProgramPath()));
    quorvin::EndRequestWatcher watcher(endRequests, Form1.Form());
    Form1.show();
    return application.exec();
}
