// A tooltip over one control.
#pragma once

#include <windows.h>

namespace quorvin::win32 {

// A tooltip owned by `owner` (and so gone with it) whose one tool is the window `tool`, showing
// `text`; LPSTR_TEXTCALLBACKW has the owner asked for it each time it shows.
HWND MakeTooltip(HWND owner, HWND tool, const wchar_t* text);

}  // namespace quorvin::win32
