// Subclassing a control by replacing its window procedure. The control's own procedure is kept
// in its GWLP_USERDATA, which the standard controls leave to their program.
//
// Not SetWindowSubclass: that finds its chain in a window property on every message, and under
// Wine each property lookup is a round trip to the server, some 500 of them while the window
// starts.
#pragma once

#include <windows.h>

namespace quorvin::win32 {

void Subclass(HWND control, WNDPROC procedure);
// Hands a message on to the control's own procedure.
LRESULT CallOwnProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace quorvin::win32
