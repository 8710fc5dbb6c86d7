/*
 * Finds the visible dialog boxes of the current thread, reads them into Box values and answers
 * them by posting button commands. Two pollers share these steps: Win32BoxWatch gives prepared
 * answers in turn, and UnexpectedBoxes records a box, adds a test failure and closes it, but
 * stands back while BoxExpectation::AnyHeld() is true. A posted press takes effect later, so each
 * poller remembers the box it pressed last and skips it while it closes.
 */
#include "tests/win32/win32_boxes.h"

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "tests/window/box_expectation.h"
#include "win32/wide_text.h"

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;
using win32::FromWide;

std::wstring ShownText(HWND window) {
    const auto length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // One more than the length, for the terminating null that WM_GETTEXT writes; the resize below
    // cuts it off again.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const auto got =
        ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(got));
    return text;
}

std::string ButtonName(int id) {
    switch (id) {
        case IDOK:
            return "OK";
        case IDYES:
            return "Yes";
        case IDNO:
            return "No";
        case IDCANCEL:
            return "Cancel";
        default:
            return "other";
    }
}

int ButtonId(Answer answer) {
    switch (answer) {
        case Answer::Yes:
            return IDYES;
        case Answer::No:
            return IDNO;
        case Answer::Ok:
            break;
    }
    return IDOK;
}

// Presses a box's button as a click on it would.
void Press(HWND box, int id) {
    ::PostMessageW(box, WM_COMMAND, id, reinterpret_cast<LPARAM>(::GetDlgItem(box, id)));
}

// Whether `box` is still on the screen.
bool Showing(HWND box) {
    return box != nullptr && ::IsWindow(box) && ::IsWindowVisible(box);
}

struct BoxSearch {
    HWND except;
    HWND found;
};

BOOL CALLBACK FindOne(HWND window, LPARAM search) {
    // The names are bound by reference, so setting `found` writes into the caller's BoxSearch.
    auto& [except, found] = *reinterpret_cast<BoxSearch*>(search);
    wchar_t kind[16] = L"";
    ::GetClassNameW(window, kind, 16);
    // #32770 is the window class of system dialogs, message boxes included. FALSE ends the
    // enumeration at the first match.
    if (std::wstring_view(kind) == L"#32770" && window != except && ::IsWindowVisible(window)) {
        found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK ReadPart(HWND child, LPARAM box) {
    auto& seen = *reinterpret_cast<Box*>(box);
    wchar_t kind[32] = L"";
    ::GetClassNameW(child, kind, 32);
    const auto style = ::GetWindowLongPtrW(child, GWL_STYLE);
    // Hidden children are passed over; TRUE keeps the enumeration going.
    if (!::IsWindowVisible(child)) {
        return TRUE;
    }
    if (std::wstring_view(kind) == L"Button") {
        const int id = ::GetDlgCtrlID(child);
        seen.buttons.push_back(ButtonName(id));
        if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            seen.defaultButton = ButtonName(id);
        }
    } else if (std::wstring_view(kind) == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
        const auto icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
        // LoadIconW gives a shared handle for a system icon, so comparing handles is enough to
        // recognise it.
        if (icon == ::LoadIconW(nullptr, MAKEINTRESOURCEW(32513))) {  // IDI_ERROR
            seen.icon = Box::Icon::Error;
        } else if (icon == ::LoadIconW(nullptr, MAKEINTRESOURCEW(32514))) {  // IDI_QUESTION
            seen.icon = Box::Icon::Question;
        } else if (icon != nullptr) {
            seen.icon = Box::Icon::Other;
        }
    } else if (std::wstring_view(kind) == L"Static") {
        seen.text = FromWide(ShownText(child));
    }
    return TRUE;
}

// Answers the next message boxes from a thread timer; boxes are expected until it has answered
// them all and the last has closed.
class Win32BoxWatch : public BoxWatch {
public:
    // A timer callback carries no object pointer, so `s_current` leads Tick to the watch; one
    // watch at a time can be served. The deadline runs from here, not from the first box.
    Win32BoxWatch(std::function<bool()> until, std::vector<Answer> answers)
        : m_until(std::move(until)),
          m_answers(std::move(answers)),
          m_deadline(std::chrono::steady_clock::now() + 5s) {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 5, &Win32BoxWatch::Tick);
    }
    ~Win32BoxWatch() override {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    // With an empty list of answers this holds from the start, and the first tick releases the
    // expectation.
    bool Answered() const override { return m_boxes.size() == m_answers.size(); }
    bool ConditionHeld() const override { return m_conditionHeld; }
    const Box& What() const override {
        static const Box kNone;
        return m_boxes.empty() ? kNone : m_boxes.front();
    }
    const std::vector<Box>& All() const override { return m_boxes; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (s_current != nullptr) {
            s_current->Poll();
        }
    }

    void Poll() {
        if (Answered()) {
            // The expectation is kept until the last box has left the screen. Released earlier,
            // UnexpectedBoxes could take the closing box for an unexpected one, since it doesn't
            // know `m_last`.
            if (!Showing(m_last)) {
                m_expecting.Release();
                ::KillTimer(nullptr, m_timer);
            }
            return;
        }
        const HWND box = FindBox(m_last);
        if (box == nullptr) {
            return;
        }
        if (m_boxes.empty()) {
            // The condition is asked before the first box alone. While it is false the box stays
            // open and the next tick asks again; after the 5 s deadline the box is answered anyway
            // and ConditionHeld() stays false.
            m_conditionHeld = !m_until || m_until();
            if (!m_conditionHeld && std::chrono::steady_clock::now() < m_deadline) {
                return;
            }
        }
        m_boxes.push_back(ReadBox(box));
        m_last = box;
        // The box was added just above, so the first one makes the size 1 and takes answer 0.
        Press(box, ButtonId(m_answers.at(m_boxes.size() - 1)));
    }

    static inline Win32BoxWatch* s_current = nullptr;
    std::function<bool()> m_until;
    std::vector<Answer> m_answers;
    std::chrono::steady_clock::time_point m_deadline;
    UINT_PTR m_timer = 0;
    bool m_conditionHeld = false;
    std::vector<Box> m_boxes;
    HWND m_last = nullptr;  // the box answered last, while it closes
    BoxExpectation m_expecting;
};

}  // namespace

HWND FindBox(HWND except) {
    BoxSearch search{except, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindOne, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

Box ReadBox(HWND box) {
    Box seen;
    seen.caption = FromWide(ShownText(box));
    ::EnumChildWindows(box, &ReadPart, reinterpret_cast<LPARAM>(&seen));
    return seen;
}

std::unique_ptr<BoxWatch> WatchWin32Boxes(std::function<bool()> until,
                                          std::vector<Answer> answers) {
    return std::make_unique<Win32BoxWatch>(std::move(until), std::move(answers));
}

void UnexpectedBoxes::SetUp() {
    s_timer = ::SetTimer(nullptr, 0, 20, &UnexpectedBoxes::Tick);
}

void UnexpectedBoxes::TearDown() {
    ::KillTimer(nullptr, s_timer);
    s_timer = 0;
}

void CALLBACK UnexpectedBoxes::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (BoxExpectation::AnyHeld()) {
        return;
    }
    const HWND box = FindBox(Showing(s_last) ? s_last : nullptr);
    if (box == nullptr) {
        return;
    }
    s_seen.push_back(ReadBox(box));
    s_last = box;
    // This failure is non-fatal and doesn't leave the function, so the box still gets closed
    // below.
    ADD_FAILURE() << UnexpectedBoxFailure(s_seen.back());
    // The high word says whether the box has a default button, the low word holds its id.
    const auto defaultId = ::SendMessageW(box, DM_GETDEFID, 0, 0);
    Press(box, HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDCANCEL);
}

}  // namespace quorvin::testing
