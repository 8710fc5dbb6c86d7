// form::Controls on TForm1's comctl32 controls. Texts cross as UTF-8 (wide_text.h).
#include <windows.h>

#include <commctrl.h>

#include <array>

#include "form/form_layout.h"
#include "form/report_columns.h"
#include "query/tables.h"
#include "win32/clock_text.h"
#include "win32/control_ids.h"
#include "win32/log_pane.h"
#include "win32/report_view.h"
#include "win32/tform1.h"
#include "win32/wide_text.h"

namespace quorvin::win32 {
namespace {

// Lets the form logic read and change the window's controls without handling Win32 itself. Text
// read from a control is converted to UTF-8, and text going in is widened first. The table methods
// turn a ResultTable into its list view through Table and leave row work to the report helpers.
// Timers, message boxes, the clipboard and the pointer go straight to the system, while
// PostQueryTick only queues a message, so another thread can ask for a tick.
std::wstring TextOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Line feeds as the clipboard's text has its line breaks: CR LF.
std::wstring WithCrLf(const std::wstring& text) {
    std::wstring out;
    for (const wchar_t c : text) {
        if (c == L'\n') {
            out += L'\r';
        }
        out += c;
    }
    return out;
}

}  // namespace

std::string TForm1::EditText(form::Edit edit) const {
    return FromWide(TextOf(EditOf(edit)));
}

void TForm1::SetEditText(form::Edit edit, const std::string& text) {
    ::SetWindowTextW(EditOf(edit), ToWide(text).c_str());
}

void TForm1::FocusEdit(form::Edit edit) {
    m_focus = EditOf(edit);
    ::SetFocus(m_focus);
}

std::string TForm1::ProvinceText() const {
    return FromWide(TextOf(ComboBox1));
}

// The list's selection: typing in the field takes it away, whatever is typed.
int TForm1::ProvinceIndex() const {
    // CB_GETCURSEL gives CB_ERR, which is -1, when no item is selected, so callers must check
    // before using this as an index.
    return static_cast<int>(::SendMessageW(ComboBox1, CB_GETCURSEL, 0, 0));
}

int TForm1::AddRow(ResultTable table) {
    return AddReportRow(Table(table));
}

void TForm1::SetCell(ResultTable table, int row, int column, const std::string& text) {
    SetReportCell(Table(table), row, column, ToWide(text));
}

void TForm1::ClearRows(ResultTable table) {
    ListView_DeleteAllItems(Table(table));
}

std::vector<int> TForm1::SelectedRows(ResultTable table) const {
    return SelectedReportRows(Table(table));
}

int TForm1::FocusedRow(ResultTable table) const {
    return ListView_GetNextItem(Table(table), -1, LVNI_FOCUSED);
}

void TForm1::FocusRow(ResultTable table, int row) {
    ListView_SetItemState(Table(table), row, LVIS_FOCUSED, LVIS_FOCUSED);
}

void TForm1::SelectRow(ResultTable table, int row) {
    SelectReportRow(Table(table), row);
}

void TForm1::AppendLogLine(const std::string& line) {
    m_log->Append(ToWide(line));
}

void TForm1::ClearLog() {
    m_log->Clear();
}

void TForm1::StartQueryTick() {
    // SetTimer returns 0 on failure, so the flag is true only if the timer really runs. Starting
    // again under the same id replaces the timer instead of adding a second one.
    m_queryTickOn = ::SetTimer(m_window, timer::Timer1, kQueryTickMsecs, nullptr) != 0;
}

void TForm1::StopQueryTick() {
    ::KillTimer(m_window, timer::Timer1);
    m_queryTickOn = false;
}

// From the exchange's thread: the tick runs on the window's thread, after what is queued there.
void TForm1::PostQueryTick() {
    // The handle is read once into a local, so the null test and the post use the same value. With
    // no target the request is dropped.
    if (const HWND target = m_tickTarget) {
        ::PostMessageW(target, kQueryTickRequest, 0, 0);
    }
}

std::string TForm1::ShortDate(std::chrono::system_clock::time_point when) const {
    return FromWide(win32::ShortDate(LocalSystemTime(when)));
}

std::string TForm1::LongTime(std::chrono::system_clock::time_point when) const {
    return FromWide(win32::LongTime(LocalSystemTime(when)));
}

void TForm1::SetClockText(const std::string& text) {
    ::SendMessageW(StatusBar1, SB_SETTEXTW, panel::Clock,
                   reinterpret_cast<LPARAM>(ToWide(text).c_str()));
}

void TForm1::WakeClockAfter(int msecs) {
    ::SetTimer(m_window, timer::Timer2, static_cast<UINT>(msecs), nullptr);
}

void TForm1::ShowWarning(const std::string& caption, const std::string& text) {
    ::MessageBoxW(m_window, ToWide(text).c_str(), ToWide(caption).c_str(), MB_OK);
}

// Over the window that is active: an error may come while another box is open.
void TForm1::ShowError(const std::string& caption, const std::string& text) {
    ::MessageBoxW(::GetActiveWindow(), ToWide(text).c_str(), ToWide(caption).c_str(),
                  MB_ICONERROR | MB_OK);
}

bool TForm1::Ask(const std::string& caption, const std::string& text) {
    // MB_DEFBUTTON2 makes No the default, so a bare Enter declines; a box that fails to open also
    // counts as No.
    return ::MessageBoxW(m_window, ToWide(text).c_str(), ToWide(caption).c_str(),
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void TForm1::SetClipboardText(const std::string& text) {
    const std::wstring wide = WithCrLf(ToWide(text));
    // The size is in bytes and includes the terminator CF_UNICODETEXT requires: "a\nb" widens to 4
    // units with its CR, so (4 + 1) * 2 = 10.
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) {
        return;
    }
    ::memcpy(::GlobalLock(memory), wide.c_str(), bytes);
    ::GlobalUnlock(memory);
    // Until SetClipboardData succeeds the block belongs to this method, so both failure paths free
    // it. After success the system owns it and it must not be freed here.
    if (!::OpenClipboard(m_window)) {
        ::GlobalFree(memory);
        return;
    }
    ::EmptyClipboard();
    if (::SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
        ::GlobalFree(memory);
    }
    ::CloseClipboard();
}

// The pointer changes at once when it is over the window, not only at its next move.
void TForm1::ShowBusyPointer(bool busy) {
    // Set before WM_SETCURSOR is sent below, so a handler that consults the flag already sees the
    // new state.
    m_busyPointer = busy;
    POINT at{};
    ::GetCursorPos(&at);
    const HWND under = ::WindowFromPoint(at);
    if (under == m_window || ::IsChild(m_window, under)) {
        ::SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
}

void TForm1::CenterOnScreen() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(m_window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT frame{};
    ::GetWindowRect(m_window, &frame);
    const RECT& area = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    ::SetWindowPos(m_window, nullptr, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND TForm1::EditOf(form::Edit edit) const {
    return edit == form::Edit::Edit1 ? Edit1 : Edit2;
}

HWND TForm1::Table(ResultTable table) const {
    // The order here must match TableIndex, or rows would go to the wrong list.
    return std::array{ListView1, ListView2, ListView3}[TableIndex(table)];
}

bool TForm1::TableOf(HWND control, ResultTable& table) const {
    for (const ResultTable each :
         {ResultTable::Vehicle, ResultTable::Violation, ResultTable::ViolationDetail}) {
        // The null test keeps a null control from matching a list whose handle is still null.
        // Without a match, table is left untouched.
        if (control != nullptr && Table(each) == control) {
            table = each;
            return true;
        }
    }
    return false;
}

}  // namespace quorvin::win32
