// Dots per inch of a window's monitor, and the 96-dpi geometry scaled to them.
#pragma once

#include <windows.h>

namespace quorvin::win32 {

inline constexpr int kDesignDpi = 96;

// The window's DPI (its monitor's, once the process is per-monitor aware); the system's on
// Windows older than 10, which lacks the per-window call.
int DpiOf(HWND window);

// `pixels` at 96 dpi, at `dpi`.
inline int Scaled(int pixels, int dpi) {
    return ::MulDiv(pixels, dpi, kDesignDpi);
}

// The outer size of a window with `style` whose client area is `width` x `height` at `dpi`.
SIZE OuterSize(int width, int height, DWORD style, DWORD exStyle, int dpi);

}  // namespace quorvin::win32
