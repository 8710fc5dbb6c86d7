// The floor of bench/win32_program.sh's start-up figure: a bare Win32 window of the window's
// client size, in a program of its own that imports only Windows' kernel, window and drawing
// DLLs and carries no resources; it is shown and drawn, and the process ends once no message
// is left, as the start-up probe ends.
#include <windows.h>

#include "bench/win32_first_frame.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const HWND window = quorvin::bench::MakePlainWindow(instance, L"QuorvinBareWindow", L"bare");
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::UpdateWindow(window);
    quorvin::bench::EndOnceDrawn();
}
