// A tooltip over a report view's cells: over a cell whose text is cut short, it shows the
// whole text; over any other cell it shows nothing.
#pragma once

#include <windows.h>

namespace quorvin::win32 {

// Gives `view` its tooltip, made when the pointer first moves over the view (three made with
// the window cost its start 4 ms under Wine); the view must be subclassed and hand its messages
// to CellTipsMessage first.
void AddCellTips(HWND view);
// The tooltip's part of the view's messages: true when the message was answered, in `result`.
bool CellTipsMessage(HWND view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace quorvin::win32
