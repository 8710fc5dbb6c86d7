// Start-up probe of the Windows program for bench/win32_program.sh: builds Form1 as winmain.cpp
// does, shows it and ends the process at the window's first paint. With an argument "bare" it
// shows a plain Win32 window of the same client size instead, as the floor.
#include <windows.h>

#include <commctrl.h>

#include <cwchar>

#include "dpi.h"
#include "form1.h"
#include "form_layout.h"
#include "platform/files.h"
#include "saved_inputs.h"

namespace {

LRESULT CALLBACK BareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        ::BeginPaint(window, &paint);
        ::EndPaint(window, &paint);
        ::ExitProcess(0);
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void ShowBareWindow() {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = BareProc;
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

// The first paint of Form1 or of any of its controls ends the process.
LRESULT CALLBACK OnPaint(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_PAINT) {
        ::ExitProcess(0);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    if (std::wcscmp(arguments, L"bare") == 0) {
        ShowBareWindow();
    } else {
        ::InitCommonControlsEx(&controls);
        ::SetWindowsHookExW(WH_CALLWNDPROCRET, OnPaint, nullptr, ::GetCurrentThreadId());
        static quorvin::win32::TForm1 Form1(
            quorvin::EngineOptions::FromEnvironment(),
            quorvin::form::ConfigPath(quorvin::platform::ProgramPath()));
        Form1.Show();
    }
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
