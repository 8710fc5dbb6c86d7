#include "win32/cell_tips.h"

#include <commctrl.h>

#include <map>
#include <string>

#include "win32/report_view.h"
#include "win32/tooltip.h"

namespace quorvin::win32 {
namespace {

// The room a list view leaves on either side of a cell's text.
constexpr int kCellPadding = 6;

struct CellTip {
    HWND tip = nullptr;
    LVHITTESTINFO cell{};  // the cell the tip was last asked about
    std::wstring text;     // what it shows
};

// One for each view; all on the window's thread.
std::map<HWND, CellTip>& Tips() {
    static std::map<HWND, CellTip> tips;
    return tips;
}

LVHITTESTINFO CellUnderPointer(HWND view) {
    LVHITTESTINFO hit{};
    ::GetCursorPos(&hit.pt);
    ::ScreenToClient(view, &hit.pt);
    ListView_SubItemHitTest(view, &hit);
    return hit;
}

// The cell's whole text when it does not fit its column; nothing when it does.
std::wstring ShortenedText(HWND view, const LVHITTESTINFO& cell) {
    if (cell.iItem < 0) {
        return {};
    }
    std::wstring text = ReportCellText(view, cell.iItem, cell.iSubItem);
    RECT place{};
    ListView_GetSubItemRect(view, cell.iItem, cell.iSubItem, LVIR_LABEL, &place);
    const int needed = ListView_GetStringWidth(view, text.c_str()) + 2 * kCellPadding;
    return needed > place.right - place.left ? text : std::wstring();
}

// The tooltip of `view`, with the view as its one tool, whose text is asked for when it shows.
HWND MakeTip(HWND view) {
    const HWND tip = MakeTooltip(view, view, LPSTR_TEXTCALLBACKW);
    ::SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 600);
    return tip;
}

}  // namespace

void AddCellTips(HWND view) {
    Tips()[view];
}

bool CellTipsMessage(HWND view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const auto found = Tips().find(view);
    if (found == Tips().end()) {
        return false;
    }
    CellTip& tip = found->second;
    if (message == WM_MOUSEMOVE) {
        if (tip.tip == nullptr) {
            // The tooltip watches the view's mouse messages from now on; of this first one it
            // is told.
            tip.tip = MakeTip(view);
            MSG move{view, message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
            ::GetCursorPos(&move.pt);
            ::SendMessageW(tip.tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
        }
        // Another cell: the tip goes, and comes back with that cell's text, if any.
        const LVHITTESTINFO cell = CellUnderPointer(view);
        if (cell.iItem != tip.cell.iItem || cell.iSubItem != tip.cell.iSubItem) {
            ::SendMessageW(tip.tip, TTM_POP, 0, 0);
            tip.cell = cell;
        }
    } else if (message == WM_NOTIFY &&
               reinterpret_cast<const NMHDR*>(lParam)->hwndFrom == tip.tip &&
               reinterpret_cast<const NMHDR*>(lParam)->code == TTN_GETDISPINFOW) {
        tip.cell = CellUnderPointer(view);
        tip.text = ShortenedText(view, tip.cell);
        reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText = tip.text.data();
        result = 0;
        return true;
    } else if (message == WM_NCDESTROY) {
        if (tip.tip != nullptr) {
            ::DestroyWindow(tip.tip);
        }
        Tips().erase(found);
    }
    return false;
}

}  // namespace quorvin::win32
