// Quorvin for Windows: the one window and the message loop.
#include <windows.h>

#include <commctrl.h>

#include "engine_options.h"
#include "platform/files.h"
#include "saved_inputs.h"
#include "tform1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    quorvin::win32::TForm1 Form1(quorvin::EngineOptions::FromEnvironment(),
                                 quorvin::form::ConfigPath(quorvin::platform::ProgramPath()));
    Form1.QuitWhenDestroyed();
    Form1.Show(showCommand);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!Form1.TranslateDialogKeys(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}
