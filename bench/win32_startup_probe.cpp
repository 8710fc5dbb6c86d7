// Start-up probe of the Windows program for bench/win32_program.sh: builds Form1 as winmain.cpp
// does, shows it and ends the process once the window is drawn, when no message is left to
// handle. With an argument "bare" it shows a plain Win32 window of the same client size instead,
// as the floor. Both end the same way: a hook on every message would slow Form1 alone, since
// under Wine each hooked message costs a round trip to the server.
#include <windows.h>

#include <commctrl.h>

#include <cwchar>

#include "base/platform/files.h"
#include "form/form_layout.h"
#include "settings/config_path.h"
#include "win32/dpi.h"
#include "win32/tform1.h"

namespace {

void ShowBareWindow() {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = ::DefWindowProcW;
    info.hInstance = ::GetModuleHandleW(nullptr);
    info.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    info.lpszClassName = L"QuorvinBareWindow";
    ::RegisterClassExW(&info);
    const SIZE outer = quorvin::win32::OuterSize(
        quorvin::form::kClientWidth, quorvin::form::kClientHeight, WS_OVERLAPPEDWINDOW, 0, 96);
    const HWND window = ::CreateWindowExW(0, info.lpszClassName, L"bare", WS_OVERLAPPEDWINDOW,
                                          CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy, nullptr,
                                          nullptr, info.hInstance, nullptr);
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::UpdateWindow(window);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    if (std::wcscmp(arguments, L"bare") == 0) {
        ShowBareWindow();
    } else {
        ::InitCommonControlsEx(&controls);
        static quorvin::win32::TForm1 Form1(quorvin::EngineOptions::FromEnvironment(),
                                            quorvin::ConfigPath(quorvin::platform::ProgramPath()));
        Form1.Show();
    }
    // Showing drew the window and its controls; what the showing queued is handled too.
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    ::ExitProcess(0);
}
