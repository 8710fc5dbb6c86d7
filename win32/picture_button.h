// A flat picture button: no caption, no frame until the mouse is over it, and it never takes
// the keyboard focus (the tab order passes it by, and a click leaves the focus where it was).
// It tells its parent of a click with BN_CLICKED, as any button does; BM_CLICK clicks it. Its
// name, which assistive technology reads as the button's text, is its tooltip too.
#pragma once

#include <windows.h>

#include "form/form_layout.h"

namespace quorvin::win32 {

// Made at `place`.
HWND CreatePictureButton(HWND parent, int id, const wchar_t* name, const form::Rect& place);

// Draws the button (from the parent's WM_DRAWITEM) with `picture` centred, `side` pixels.
void DrawPictureButton(const DRAWITEMSTRUCT& item, HICON picture, int side);

}  // namespace quorvin::win32
