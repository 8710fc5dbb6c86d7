// A query probe of the Windows program for bench/win32_program.sh: builds Form1 as winmain.cpp
// does (config.ini beside the probe), types a plate and an engine number, starts the query as
// the button does and runs the message loop until the window is closed. QUORVIN_SITE says
// where the connections go.
#include <windows.h>

#include <commctrl.h>

#include "base/platform/files.h"
#include "settings/config_path.h"
#include "win32/control_ids.h"
#include "win32/tform1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    quorvin::win32::TForm1 Form1(quorvin::EngineOptions::FromEnvironment(),
                                 quorvin::ConfigPath(quorvin::platform::ProgramPath()));
    Form1.Show();
    ::SetDlgItemTextW(Form1.Handle(), quorvin::win32::id::Edit1, L"A12345");
    ::SetDlgItemTextW(Form1.Handle(), quorvin::win32::id::Edit2, L"123456");
    Form1.Form().SpeedButton1Click();
    return Form1.RunMessageLoop();
}
