/*
 * Builds the program's window, turns its messages into handler calls and drives the query engine
 * from them. The constructor creates the window, which is tied to the object in WM_NCCREATE, then
 * the controls, the clock tick and the saved inputs. After that WindowProc passes messages to
 * OnMessage inside a guard, and EditProc does the same for the edits. A valid query empties the
 * results and starts Timer1, whose ticks go to the engine. A close request saves the inputs first,
 * and WM_DESTROY stops both timers.
 */
#include "form1.h"

#include <commctrl.h>

#include "control_ids.h"
#include "dpi.h"
#include "error_box.h"
#include "form_texts.h"
#include "input_check.h"
#include "picture_button.h"
#include "saved_inputs.h"
#include "subclass.h"
#include "wide_text.h"

namespace quorvin::win32 {
namespace {

constexpr wchar_t kClassName[] = L"QuorvinTForm1";

// The window class of TForm1, registered once: the face colour of buttons, the program's icon.
void RegisterFormClass(WNDPROC procedure) {
    // A static local runs its initializer once, so a second form does not register the class
    // again.
    static const bool registered = [procedure] {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = procedure;
        info.hInstance = ::GetModuleHandleW(nullptr);
        info.hIcon = ::LoadIconW(info.hInstance, MAKEINTRESOURCEW(1));
        info.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        // A class brush given as a system colour must be the colour's index plus one.
        info.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        info.lpszClassName = kClassName;
        return ::RegisterClassExW(&info) != 0;
    }();
    (void)registered;
}

// The key message that IsDialogMessage asks a control about, if any.
const MSG* DialogKey(LPARAM lParam) {
    // WM_GETDLGCODE carries a null lParam when the question is not about a particular message.
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    return message != nullptr && message->message == WM_KEYDOWN ? message : nullptr;
}

}  // namespace

// The clock is copied before the options are moved into the engine; this holds because m_now is
// declared before m_engine. The result of CreateWindowExW is not needed here: WindowProc stores
// the handle in m_window while that call is still running.
TForm1::TForm1(EngineOptions options, std::filesystem::path configPath)
    : m_configPath(std::move(configPath)),
      m_now(options.clock),
      m_engine(*this, std::move(options)) {
    RegisterFormClass(&TForm1::WindowProc);
    ::CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, ToWide(form::kTitle).c_str(),
                      WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    // The font and the window's size first, so that each control is made with its font and
    // laid out once.
    ApplyDpi(DpiOf(m_window));
    // The controls must exist first: Timer2Timer writes to the status bar and FormCreate fills the
    // two edits.
    CreateControls();
    Timer2Timer();
    FormCreate();
}

TForm1::~TForm1() {
    if (m_window != nullptr) {
        // Destroying the form object must not end the message loop, as closing the window may.
        // DestroyWindow runs WM_DESTROY and WM_NCDESTROY before it returns, while the members are
        // still alive. The font and icons go after the window that uses them.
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
    CenterOnScreen();
    ::ShowWindow(m_window, showCommand);
    ::UpdateWindow(m_window);
}

bool TForm1::TranslateDialogKeys(MSG& message) {
    // m_window is null once the window is closed, and the loop then handles the message itself.
    return m_window != nullptr && ::IsDialogMessageW(m_window, &message);
}

// Settings.

void TForm1::readconfig() {
    // Kept after the edits are filled, because PlateText and EngineText compare against it through
    // form::InputValue when they read the fields.
    m_saved = form::ReadInputs(m_configPath);
    ::SetWindowTextW(Edit1, ToWide(m_saved.plate).c_str());
    ::SetWindowTextW(Edit2, ToWide(m_saved.engine).c_str());
}

void TForm1::writeconfig() {
    form::WriteInputs(m_configPath, PlateText(), EngineText());
}

// Handlers.

void TForm1::FormCreate() {
    // A failed read shows the error box, and construction goes on.
    RunGuarded([this] { readconfig(); });
}

void TForm1::FormShow() {
    RunGuarded([this] {
        // Remembered as well as focused, so that a WM_ACTIVATE handled later puts the focus here
        // too.
        m_focus = Edit1;
        ::SetFocus(Edit1);
    });
}

// When the inputs cannot be saved, the error box says so, and the window stays open unless the
// user chooses to close it without saving.
void TForm1::FormCloseQuery(bool& CanClose) {
    // CanClose is left alone when saving succeeds, so the caller must set it to true beforehand.
    if (!RunGuarded([this] { writeconfig(); })) {
        CanClose = AskCloseWithoutSaving();
    }
}

bool TForm1::AskCloseWithoutSaving() {
    // No is the default button, so a hasty Enter keeps the window open. A box that fails to open
    // returns 0, which also counts as No.
    return ::MessageBoxW(m_window, ToWide(form::kCloseWithoutSaving).c_str(), Title().c_str(),
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void TForm1::Edit1KeyPress(wchar_t Key) {
    RunGuarded([this, Key] {
        if (Key == kEnter) {
            ::SetFocus(Edit2);
        }
    });
}

void TForm1::Edit2KeyPress(wchar_t Key) {
    RunGuarded([this, Key] {
        if (Key == kEnter) {
            // Enter in the second field does the same as the button. The click has its own guard,
            // so an error there is shown once and this guard sees a normal return.
            SpeedButton1Click();
        }
    });
}

void TForm1::SpeedButton1Click() {
    RunGuarded([this] {
        if (!form::IsQueryInputValid(PlateText(), EngineText())) {
            ::MessageBoxW(m_window, ToWide(form::kInputWarning).c_str(),
                          ToWide(form::kWarningCaption).c_str(), MB_OK);
            // Leaves before anything is reset: the earlier results, the log and a running tick
            // stay as they were.
            return;
        }
        // The engine is reset and the tables and log are emptied before the tick starts, so the
        // new query's rows are not mixed with old ones.
        m_engine.ResetQuery();
        for (HWND table : {ListView1, ListView2, ListView3}) {
            ListView_DeleteAllItems(table);
        }
        ClearLog();
        StartQueryTick();
    });
}

void TForm1::Timer1Timer() {
    RunGuarded([this] { m_engine.Timer1Timer(); });
}

// The window's messages.

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message to carry the form's pointer, given as the last argument of
    // CreateWindowExW. Messages that come earlier, such as WM_GETMINMAXINFO, find no form and get
    // the default handling below.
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
    if (!RunGuarded([&] { result = form->OnMessage(message, wParam, lParam); })) {
        // After an exception the message gets the system's default result, since the handler left
        // none.
        result = ::DefWindowProcW(window, message, wParam, lParam);
    }
    // The last message a window receives. The handle is cleared after OnMessage has run, because
    // OnMessage still uses m_window.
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
        case WM_DPICHANGED: {
            // The new DPI is applied before the move, so that the layout caused by the new size
            // works with it. The suggested rectangle is already in pixels of the new DPI.
            ApplyDpi(HIWORD(wParam));
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            ::SetWindowPos(m_window, nullptr, suggested->left, suggested->top,
                           suggested->right - suggested->left, suggested->bottom - suggested->top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // The picture is 32 pixels at 96 dpi, so 48 at 144.
            DrawPictureButton(item, m_picture, Scaled(32, m_dpi));
            return TRUE;
        }
        // Posted by RequestQueryTick. It runs the same handler as Timer1 but leaves the timer's
        // own rhythm unchanged.
        case kQueryTickRequest:
            Timer1Timer();
            return 0;
        case WM_TIMER:
            if (wParam == timer::Timer1) {
                Timer1Timer();
            } else if (wParam == timer::Timer2) {
                Timer2Timer();
            }
            return 0;
        case WM_SHOWWINDOW:
            // A nonzero wParam means the window is being shown. m_shown lets FormShow run for the
            // first showing and not after a later hide and show.
            if (wParam != 0 && !m_shown) {
                m_shown = true;
                FormShow();
            }
            break;
        case WM_ACTIVATE:
            // The focus goes back to the control that had it when the window was left.
            if (LOWORD(wParam) == WA_INACTIVE) {
                // A focus outside this window's children is not recorded, so the last good one
                // remains.
                if (const HWND focus = ::GetFocus(); ::IsChild(m_window, focus)) {
                    m_focus = focus;
                }
            } else if (m_focus != nullptr && ::IsWindow(m_focus)) {
                ::SetFocus(m_focus);
                // Skips the default handling, which would move the focus to the window itself.
                return 0;
            }
            break;
        case WM_CLOSE: {
            bool canClose = true;
            FormCloseQuery(canClose);
            if (canClose) {
                ::DestroyWindow(m_window);
            }
            return 0;
        }
        case WM_QUERYENDSESSION: {
            // The session is ending: save as on a close request; a failed save asks to wait.
            bool canClose = true;
            // The window is not destroyed yet, because the end of the session can still be
            // cancelled. WM_ENDSESSION does that when its wParam says the session really ends.
            FormCloseQuery(canClose);
            return canClose ? TRUE : FALSE;
        }
        case WM_ENDSESSION:
            if (wParam != 0) {
                ::DestroyWindow(m_window);
            }
            return 0;
        case WM_DESTROY:
            // Cleared first, so that RequestQueryTick on another thread finds null and posts
            // nothing more to a window that is going away.
            m_tickTarget = nullptr;
            ::KillTimer(m_window, timer::Timer1);
            ::KillTimer(m_window, timer::Timer2);
            m_queryTickOn = false;
            if (m_quitWhenDestroyed) {
                ::PostQuitMessage(0);
            }
            return 0;
    }
    return ::DefWindowProcW(m_window, message, wParam, lParam);
}

void TForm1::OnCommand(int id, int code) {
    // EN_CHANGE arrives while the log's own edit is still running, so m_changingLog tells it from
    // typing. A typed change makes the next AppendLogLine recount the lines.
    if (id == id::SpeedButton1 && code == BN_CLICKED) {
        SpeedButton1Click();
    } else if (id == id::Memo1 && code == EN_CHANGE && !m_changingLog) {
        m_logEdited = true;
    }
}

// TRUE makes the list view keep the typed text; other notifications get 0.
LRESULT TForm1::OnNotify(const NMHDR& header) {
    // The first cell of a row may be edited in place; nothing reads it back.
    return header.code == LVN_ENDLABELEDITW ? TRUE : 0;
}

// Edit1, Edit2 and Memo1: the key handlers, and which keys each keeps from the dialog keys.
// The form is the parent's; once the form is gone, the edit is left to itself.
LRESULT CALLBACK TForm1::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    // Looks the form up through the edit's parent, so these edits must be direct children of the
    // form's window.
    auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(::GetParent(edit), GWLP_USERDATA));
    LRESULT result = 0;
    if (form == nullptr ||
        !RunGuarded([&] { result = form->OnEditMessage(edit, message, wParam, lParam); })) {
        result = CallOwnProc(edit, message, wParam, lParam);
    }
    return result;
}

LRESULT TForm1::OnEditMessage(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) {
        // The control's own answer is the base; the cases below change the flags for one key and
        // leave the rest as they are.
        LRESULT code = CallOwnProc(edit, message, wParam, lParam);
        const MSG* key = DialogKey(lParam);
        // Without this flag IsDialogMessage would take Enter as a press of the default button, and
        // no WM_CHAR would reach Edit1KeyPress or Edit2KeyPress.
        if (key != nullptr && key->wParam == VK_RETURN && edit != Memo1) {
            code |= DLGC_WANTALLKEYS;  // Enter reaches the key handlers
        } else if (key != nullptr && key->wParam == VK_TAB && edit == Memo1) {
            code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB);  // Tab leaves the log
        }
        return code;
    }
    if (message == WM_CHAR && edit == Edit1) {
        Edit1KeyPress(static_cast<wchar_t>(wParam));
    } else if (message == WM_CHAR && edit == Edit2) {
        Edit2KeyPress(static_cast<wchar_t>(wParam));
    }
    // The character still goes to the edit after its key handler, which can react to it but not
    // swallow it.
    return CallOwnProc(edit, message, wParam, lParam);
}

}  // namespace quorvin::win32
