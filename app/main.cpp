// Quorvin: the command line, the application object, the one window, the message loop.
#include "app/application.h"
#include "app/command_line.h"
#include "app/end_request_watcher.h"
#include "app/tform1.h"
#include "base/platform/end_requests.h"
#include "base/platform/files.h"
#include "base/platform/memory.h"
#include "settings/config_path.h"

int main(int argc, char* argv[]) {
    if (const auto status = quorvin::app::AnswerCommandLine(argc, argv)) {
        return *status;
    }
    // Caught before anything else runs, so a request that comes early waits for the window.
    const int endRequests = quorvin::platform::CatchEndRequests();
    quorvin::platform::ReturnLargeBlocks();
    quorvin::app::Application application(argc, argv);
    quorvin::app::TForm1 Form1(quorvin::EngineOptions::FromEnvironment(),
                               quorvin::ConfigPath(quorvin::platform::ProgramPath()));
    quorvin::app::EndRequestWatcher watcher(endRequests, Form1.Form());
    Form1.show();
    return application.exec();
}
