// Start-up probe of the Windows program for bench/win32_program.sh: builds Form1 as winmain.cpp
// does, shows it and ends the process once the window is drawn, when no message is left to
// handle, as the bare window of win32_bare_window_probe.cpp ends. Neither ends at a hook on every
// message, which would slow Form1 alone, since under Wine each hooked message costs a round trip
// to the server.
#include <windows.h>

#include <commctrl.h>

#include "base/platform/files.h"
#include "bench/win32_first_frame.h"
#include "settings/config_path.h"
#include "win32/tform1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    static quorvin::win32::TForm1 Form1(quorvin::EngineOptions::FromEnvironment(),
                                        quorvin::ConfigPath(quorvin::platform::ProgramPath()));
    Form1.Show();
    quorvin::bench::EndOnceDrawn();
}
