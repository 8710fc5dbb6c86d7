#include "win32/picture_button.h"

#include <commctrl.h>

#include "win32/subclass.h"
#include "win32/tooltip.h"

namespace quorvin::win32 {
namespace {

constexpr wchar_t kHot[] = L"Quorvin.Hot";  // set while the mouse is over the button
constexpr wchar_t kTip[] = L"Quorvin.Tip";  // the button's tooltip, once made

void Clicked(HWND button) {
    ::SendMessageW(::GetParent(button), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
}

void SetHot(HWND button, bool hot) {
    if (hot == (::GetPropW(button, kHot) != nullptr)) {
        return;
    }
    if (hot) {
        ::SetPropW(button, kHot, reinterpret_cast<HANDLE>(1));
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
        ::TrackMouseEvent(&track);
    } else {
        ::RemovePropW(button, kHot);
    }
    ::InvalidateRect(button, nullptr, TRUE);
}

// The tooltip, its name, is made when the pointer first moves over the button (a tooltip made
// with the window costs its start 1.4 ms under Wine); it watches the button's mouse messages
// from then on, and of this first one it is told.
void MakeTipAtFirstMove(HWND button, WPARAM wParam, LPARAM lParam) {
    if (::GetPropW(button, kTip) != nullptr) {
        return;
    }
    wchar_t name[64] = L"";
    ::GetWindowTextW(button, name, 64);
    const HWND tip = MakeTooltip(::GetParent(button), button, name);
    ::SetPropW(button, kTip, tip);
    MSG move{button, WM_MOUSEMOVE, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
    ::GetCursorPos(&move.pt);
    ::SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

// The mouse is handled here rather than by the button itself, which would take the focus.
LRESULT CALLBACK PictureButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            ::SetCapture(button);
            ::SendMessageW(button, BM_SETSTATE, TRUE, 0);
            return 0;
        case WM_LBUTTONUP:
            if (::GetCapture() == button) {
                ::ReleaseCapture();
                ::SendMessageW(button, BM_SETSTATE, FALSE, 0);
                RECT client{};
                ::GetClientRect(button, &client);
                const POINT at{static_cast<short>(LOWORD(lParam)),
                               static_cast<short>(HIWORD(lParam))};
                if (::PtInRect(&client, at)) {
                    Clicked(button);
                }
            }
            return 0;
        case WM_MOUSEMOVE:
            MakeTipAtFirstMove(button, wParam, lParam);
            SetHot(button, true);
            return 0;
        case WM_MOUSELEAVE:
            SetHot(button, false);
            return 0;
        case BM_CLICK:
            Clicked(button);
            return 0;
        case WM_SETFOCUS:
            // Should anything give it the focus, the focus goes back where it came from.
            if (const HWND previous = reinterpret_cast<HWND>(wParam); ::IsWindow(previous)) {
                ::SetFocus(previous);
            }
            return 0;
        case WM_NCDESTROY:
            ::RemovePropW(button, kHot);
            ::RemovePropW(button, kTip);
            break;
    }
    return CallOwnProc(button, message, wParam, lParam);
}

}  // namespace

HWND CreatePictureButton(HWND parent, int id, const wchar_t* name, const form::Rect& place) {
    const HWND button = ::CreateWindowExW(
        0, WC_BUTTONW, name, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_OWNERDRAW, place.left,
        place.top, place.width, place.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    Subclass(button, PictureButtonProc);
    return button;
}

void DrawPictureButton(const DRAWITEMSTRUCT& item, HICON picture, int side) {
    RECT rect = item.rcItem;
    ::FillRect(item.hDC, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    if (pressed) {
        ::DrawEdge(item.hDC, &rect, BDR_SUNKENOUTER, BF_RECT);
    } else if (::GetPropW(item.hwndItem, kHot) != nullptr) {
        ::DrawEdge(item.hDC, &rect, BDR_RAISEDINNER, BF_RECT);
    }
    const int shift = pressed ? 1 : 0;
    const int left = (rect.left + rect.right - side) / 2 + shift;
    const int top = (rect.top + rect.bottom - side) / 2 + shift;
    ::DrawIconEx(item.hDC, left, top, picture, side, side, 0, nullptr, DI_NORMAL);
}

}  // namespace quorvin::win32
