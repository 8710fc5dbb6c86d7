// Quorvin for Windows: the one window and the message loop.
#include <windows.h>

#include <commctrl.h>

#include "base/platform/files.h"
#include "query/engine_options.h"
#include "settings/config_path.h"
#include "win32/tform1.h"

// Registers the common control classes before the form exists, since creating such controls
// depends on them. The form then gets its options from the environment and its config path from
// the program's path, and its message loop supplies the exit code.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    quorvin::win32::TForm1 Form1(quorvin::EngineOptions::FromEnvironment(),
                                 quorvin::ConfigPath(quorvin::platform::ProgramPath()));
    Form1.Show(showCommand);
    return Form1.RunMessageLoop();
}
