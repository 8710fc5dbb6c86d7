#include "win32/tform1.h"

#include <commctrl.h>

#include <string>
#include <string_view>

#include "form/form_layout.h"
#include "form/form_texts.h"
#include "win32/control_ids.h"
#include "win32/dpi.h"
#include "win32/log_pane.h"
#include "win32/picture_button.h"
#include "win32/subclass.h"
#include "win32/wide_text.h"

namespace quorvin::win32 {
namespace {

constexpr wchar_t kClassName[] = L"QuorvinTForm1";
constexpr UINT kCopyCommand = 1;

// The window class of TForm1, registered once: the face colour of buttons and a whole repaint
// when the size changes, as the controls follow both edges. It has no icon: the window is given
// its two, big and small, at its DPI as it is made (ApplyDpi).
void RegisterFormClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.style = CS_HREDRAW | CS_VREDRAW;
        info.lpfnWndProc = procedure;
        info.hInstance = ::GetModuleHandleW(nullptr);
        info.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        info.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        info.lpszClassName = kClassName;
        return ::RegisterClassExW(&info) != 0;
    }();
    (void)registered;
}

// The key message that IsDialogMessage asks a control about, if any.
const MSG* DialogKey(LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    return message != nullptr && message->message == WM_KEYDOWN ? message : nullptr;
}

bool CtrlHeld() {
    return (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

// Where a menu asked for from the keyboard opens over a table: below its focused row, or at its
// top left without one (screen coordinates).
POINT KeyboardMenuPosition(HWND view) {
    POINT at{0, 0};
    RECT row{};
    if (const int focused = ListView_GetNextItem(view, -1, LVNI_FOCUSED);
        focused >= 0 && ListView_GetItemRect(view, focused, &row, LVIR_BOUNDS)) {
        at = {row.left, row.bottom};
    }
    ::ClientToScreen(view, &at);
    return at;
}

}  // namespace

TForm1::TForm1(EngineOptions options, std::filesystem::path configPath)
    : m_form(*this, std::move(options), std::move(configPath)) {
    RegisterFormClass(&TForm1::WindowProc);
    m_anotherCopyOpen = ::FindWindowW(kClassName, nullptr) != nullptr;
    ::CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, ToWide(form::kFormCaption).c_str(),
                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                      this);
    // The font and the window's size first, so that each control is made with its font and
    // laid out once.
    ApplyDpi(DpiOf(m_window));
    CreateControls();
    m_form.FormCreate();
}

TForm1::~TForm1() {
    if (m_window != nullptr) {
        m_quitWhenDestroyed = false;
        ::DestroyWindow(m_window);
    }
    for (HICON icon : {m_picture, m_bigIcon, m_smallIcon}) {
        if (icon != nullptr) {
            ::DestroyIcon(icon);
        }
    }
    if (m_font != nullptr) {
        ::DeleteObject(m_font);
    }
}

void TForm1::Show(int showCommand) {
    ::ShowWindow(m_window, showCommand);
    ::UpdateWindow(m_window);
}

bool TForm1::TranslateDialogKeys(MSG& message) {
    return m_window != nullptr && ::IsDialogMessageW(m_window, &message);
}

int TForm1::RunMessageLoop() {
    m_quitWhenDestroyed = true;
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!TranslateDialogKeys(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

// The window's messages.

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form =
            static_cast<TForm1*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->m_window = window;
        form->m_tickTarget = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    // The last guard: nothing unwinds through the system's frames.
    if (!form->m_form.RunGuarded([&] { result = form->OnMessage(message, wParam, lParam); })) {
        result = ::DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        form->m_window = nullptr;
    }
    return result;
}

LRESULT TForm1::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            Layout();
            return 0;
        case WM_GETMINMAXINFO:
            return OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
        case WM_DPICHANGED:
            return OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        case WM_COMMAND:
            return OnCommand(LOWORD(wParam), HIWORD(wParam));
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_CONTEXTMENU:
            return OnContextMenu(
                reinterpret_cast<HWND>(wParam),
                {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        case WM_SETCURSOR:
            if (OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam))) {
                return TRUE;
            }
            break;
        case WM_DRAWITEM:
            DrawPictureButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), m_picture,
                              Scaled(form::kButtonPicture, m_dpi));
            return TRUE;
        case kQueryTickRequest:
            m_form.Timer1Timer();
            return 0;
        case WM_TIMER:
            return OnTimer(wParam);
        case WM_SHOWWINDOW:
            OnShowWindow(wParam != 0);
            break;
        case WM_ACTIVATE:
            if (OnActivate(LOWORD(wParam) != WA_INACTIVE)) {
                return 0;
            }
            break;
        case WM_CLOSE:
            return OnClose();
        case WM_QUERYENDSESSION:
            return OnQueryEndSession();
        case WM_ENDSESSION:
            return OnEndSession(wParam != 0);
        case WM_DESTROY:
            return OnDestroy();
    }
    return ::DefWindowProcW(m_window, message, wParam, lParam);
}

LRESULT TForm1::OnDpiChanged(int dpi, const RECT& suggested) {
    ApplyDpi(dpi);
    ::SetWindowPos(m_window, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

LRESULT TForm1::OnCommand(int id, int code) {
    if (id == id::SpeedButton1 && code == BN_CLICKED) {
        m_form.SpeedButton1Click();
    } else if (id == id::Memo1 && code == EN_CHANGE) {
        m_log->Changed();
    }
    return 0;
}

// The window is never made smaller than its controls need.
LRESULT TForm1::OnGetMinMaxInfo(MINMAXINFO& limits) const {
    const SIZE least =
        OuterSize(form::kMinClientWidth, form::kMinClientHeight,
                  static_cast<DWORD>(::GetWindowLongPtrW(m_window, GWL_STYLE)),
                  static_cast<DWORD>(::GetWindowLongPtrW(m_window, GWL_EXSTYLE)), m_dpi);
    limits.ptMinTrackSize = {least.cx, least.cy};
    return 0;
}

// Ctrl+C on a table copies its rows; a table taking the focus goes to ListViewEnter; the first
// cell of a row may be edited in place, and nothing reads it back.
LRESULT TForm1::OnNotify(const NMHDR& header) {
    ResultTable table{};
    if (!TableOf(header.hwndFrom, table)) {
        return 0;
    }
    if (header.code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == 'C' &&
        CtrlHeld()) {
        m_form.ListViewCopy(table);
    }
    if (header.code == NM_SETFOCUS) {
        m_form.ListViewEnter(table);
    }
    // A row of ListView2 that has just become the selected one (a click, the arrow keys).
    if (header.code == LVN_ITEMCHANGED && table == ResultTable::Violation) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if ((change.uChanged & LVIF_STATE) != 0 && (change.uNewState & LVIS_SELECTED) != 0 &&
            (change.uOldState & LVIS_SELECTED) == 0 && change.iItem >= 0) {
            m_form.ListView2SelectItem(change.iItem);
        }
    }
    return header.code == LVN_ENDLABELEDITW ? TRUE : 0;
}

// The tables' menu: "复制(&C)" with its shortcut, greyed when there is no row to copy; at the
// mouse, or below the focused row when asked from the keyboard (the menu key, Shift+F10).
LRESULT TForm1::OnContextMenu(HWND control, POINT at) {
    ResultTable table{};
    if (!TableOf(control, table)) {
        return ::DefWindowProcW(m_window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control),
                                MAKELPARAM(at.x, at.y));
    }
    if (at.x == -1 && at.y == -1) {
        at = KeyboardMenuPosition(control);
    }
    const HMENU menu = ::CreatePopupMenu();
    const UINT state = m_form.ListViewCanCopy(table) ? MF_ENABLED : MF_GRAYED;
    ::AppendMenuW(
        menu, MF_STRING | state, kCopyCommand,
        ToWide(std::string(form::kCopy) + "\t" + std::string(form::kCopyShortcut)).c_str());
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, m_window, nullptr));
    ::DestroyMenu(menu);
    if (chosen == kCopyCommand) {
        m_form.ListViewCopy(table);
    }
    return 0;
}

// While a query is under way, the pointer over the window and its controls says "working in the
// background"; the edits keep their text pointer. True when the pointer was set here.
bool TForm1::OnSetCursor(HWND under, int hit) {
    if (!m_busyPointer || hit != HTCLIENT) {
        return false;
    }
    wchar_t kind[16] = L"";
    ::GetClassNameW(under, kind, 16);
    if (std::wstring_view(kind) == WC_EDITW) {
        return false;
    }
    ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32650)));  // IDC_APPSTARTING
    return true;
}

LRESULT TForm1::OnTimer(UINT_PTR timer) {
    if (timer == timer::Timer1) {
        m_form.Timer1Timer();
    } else if (timer == timer::Timer2) {
        m_form.Timer2Timer();
    }
    return 0;
}

void TForm1::OnShowWindow(bool shown) {
    if (shown && !m_shown) {
        m_shown = true;
        m_form.FormShow();
    }
}

// The focus goes back to the control that had it when the window was left; true when it was
// set here, false when the system is to set it.
bool TForm1::OnActivate(bool active) {
    if (!active) {
        if (const HWND focus = ::GetFocus(); ::IsChild(m_window, focus)) {
            m_focus = focus;
        }
        return false;
    }
    if (m_focus != nullptr && ::IsWindow(m_focus)) {
        ::SetFocus(m_focus);
        return true;
    }
    return false;
}

LRESULT TForm1::OnClose() {
    bool canClose = true;
    m_form.FormCloseQuery(canClose);
    if (canClose) {
        ::DestroyWindow(m_window);
    }
    return 0;
}

// The session is ending: save as on a close request; a window that may not go asks to wait.
LRESULT TForm1::OnQueryEndSession() {
    return m_form.SessionEnding() ? TRUE : FALSE;
}

LRESULT TForm1::OnEndSession(bool ending) {
    if (ending) {
        ::DestroyWindow(m_window);
    }
    return 0;
}

LRESULT TForm1::OnDestroy() {
    m_tickTarget = nullptr;
    ::KillTimer(m_window, timer::Timer1);
    ::KillTimer(m_window, timer::Timer2);
    m_queryTickOn = false;
    if (m_quitWhenDestroyed) {
        ::PostQuitMessage(0);
    }
    return 0;
}

// Edit1, Edit2 and Memo1: the key handlers, and which keys each keeps from the dialog keys.
// The form is the parent's; once the form is gone, the edit is left to itself.
LRESULT CALLBACK TForm1::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(::GetParent(edit), GWLP_USERDATA));
    LRESULT result = 0;
    if (form == nullptr || !form->m_form.RunGuarded([&] {
            result = form->OnEditMessage(edit, message, wParam, lParam);
        })) {
        result = CallOwnProc(edit, message, wParam, lParam);
    }
    return result;
}

LRESULT TForm1::OnEditMessage(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) {
        LRESULT code = CallOwnProc(edit, message, wParam, lParam);
        const MSG* key = DialogKey(lParam);
        if (key != nullptr && key->wParam == VK_RETURN && edit != Memo1) {
            code |= DLGC_WANTALLKEYS;  // Enter reaches the key handlers
        } else if (key != nullptr && key->wParam == VK_TAB && edit == Memo1) {
            code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB);  // Tab leaves the log
        }
        return code;
    }
    if (message == WM_CHAR && edit == Edit1) {
        m_form.Edit1KeyPress(static_cast<char16_t>(wParam));
    } else if (message == WM_CHAR && edit == Edit2) {
        m_form.Edit2KeyPress(static_cast<char16_t>(wParam));
    }
    return CallOwnProc(edit, message, wParam, lParam);
}

}  // namespace quorvin::win32
