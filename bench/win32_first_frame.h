// What every start-up probe of the Windows program shares: a plain top-level window of the
// window's client size, and the end point, once the shown window is drawn and no message the
// showing queued is left, so that each probe ends exactly as the others do.
#pragma once

#include <windows.h>

#include "form/form_layout.h"

namespace quorvin::bench {

// A top-level window of class `className` (registered here, the face colour of buttons and the
// arrow pointer), `exStyle` its extended style, whose client area is the window's at 96 dpi.
inline HWND MakePlainWindow(HINSTANCE instance, const wchar_t* className, const wchar_t* caption,
                            DWORD exStyle = 0) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = ::DefWindowProcW;
    info.hInstance = instance;
    info.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    info.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    info.lpszClassName = className;
    ::RegisterClassExW(&info);
    RECT outer{0, 0, form::kClientWidth, form::kClientHeight};
    ::AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, exStyle);
    return ::CreateWindowExW(exStyle, className, caption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                             CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                             nullptr, nullptr, instance, nullptr);
}

// Showing drew the window and its controls; what the showing queued is handled too, then the
// process ends.
[[noreturn]] inline void EndOnceDrawn() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    ::ExitProcess(0);
}

}  // namespace quorvin::bench
