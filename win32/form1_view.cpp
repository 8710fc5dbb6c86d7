// The query view on TForm1's controls, the query tick, the clock and the log. Texts cross to
// and from the engine as UTF-8 (wide_text.h).
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "clock_rule.h"
#include "clock_text.h"
#include "control_ids.h"
#include "error_box.h"
#include "form1.h"
#include "form_layout.h"
#include "report_view.h"
#include "wide_text.h"

namespace quorvin::win32 {
namespace {

// Every line break of a log line as the edit control shows one: CR LF. Sets `breaks` to
// their number.
std::wstring WithCrLf(const std::wstring& text, int& breaks) {
    std::wstring out;
    out.reserve(text.size());
    breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' || text[i] == L'\n') {
            out += L"\r\n";
            ++breaks;
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
                ++i;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

// The first `length` characters of a window's text (all of it when it is shorter).
std::wstring Head(HWND control, std::size_t length) {
    std::wstring text(length + 1, L'\0');
    const auto got =
        ::SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
    return text;
}

int CountLines(const std::wstring& text) {
    if (text.empty()) {
        return 0;
    }
    int lines = 1;
    for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos;
         at = text.find(L"\r\n", at + 2)) {
        ++lines;
    }
    return lines;
}

}  // namespace

std::wstring TForm1::TextOf(HWND control) const {
    const int length = ::GetWindowTextLengthW(control);
    return Head(control, static_cast<std::size_t>(std::max(length, 0)));
}

std::string TForm1::ProvinceText() const {
    return FromWide(TextOf(ComboBox1));
}

// The list's selection: typing in the field takes it away, whatever is typed.
int TForm1::ProvinceIndex() const {
    return static_cast<int>(::SendMessageW(ComboBox1, CB_GETCURSEL, 0, 0));
}

std::string TForm1::PlateText() const {
    return form::InputValue(FromWide(TextOf(Edit1)), m_saved.plate);
}

std::string TForm1::EngineText() const {
    return form::InputValue(FromWide(TextOf(Edit2)), m_saved.engine);
}

// A new line at the end of Memo1; the log keeps its last form::kLogLineLimit lines.
void TForm1::AppendLogLine(const std::string& line) {
    if (m_logEdited) {
        m_logLines = CountLines(TextOf(Memo1));
        m_logEdited = false;
    }
    int breaks = 0;
    std::wstring text = WithCrLf(ToWide(line), breaks);
    const int length = ::GetWindowTextLengthW(Memo1);
    if (length > 0) {
        text.insert(0, L"\r\n");
    }
    m_changingLog = true;
    ::SendMessageW(Memo1, EM_SETSEL, length, length);
    ::SendMessageW(Memo1, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    m_changingLog = false;
    m_logLines = (length > 0 ? m_logLines : 0) + 1 + breaks;
    TrimLog();
}

// Removes the oldest lines beyond the limit, leaving the caret at the end.
void TForm1::TrimLog() {
    int surplus = m_logLines - form::kLogLineLimit;
    if (surplus <= 0) {
        return;
    }
    std::size_t cut = 0;
    for (std::size_t chunk = 4096; surplus > 0; chunk *= 2) {
        const std::wstring head = Head(Memo1, chunk);
        int found = 0;
        std::size_t at = 0;
        for (std::size_t next = head.find(L"\r\n"); next != std::wstring::npos && found < surplus;
             next = head.find(L"\r\n", next + 2)) {
            at = next + 2;
            ++found;
        }
        if (found == surplus || head.size() < chunk) {
            cut = at;
            surplus = found;
            break;
        }
    }
    m_changingLog = true;
    ::SendMessageW(Memo1, EM_SETSEL, 0, static_cast<LPARAM>(cut));
    ::SendMessageW(Memo1, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    const int length = ::GetWindowTextLengthW(Memo1);
    ::SendMessageW(Memo1, EM_SETSEL, length, length);
    ::SendMessageW(Memo1, EM_SCROLLCARET, 0, 0);
    m_changingLog = false;
    m_logLines -= surplus;
}

void TForm1::ClearLog() {
    m_changingLog = true;
    ::SetWindowTextW(Memo1, L"");
    m_changingLog = false;
    m_logLines = 0;
    m_logEdited = false;
}

int TForm1::AddRow(ResultTable table) {
    return AddReportRow(Table(table));
}

void TForm1::SetCaption(ResultTable table, int row, const std::string& text) {
    SetReportCaption(Table(table), row, text);
}

void TForm1::AppendSubItem(ResultTable table, int row, const std::string& text) {
    AppendReportSubItem(Table(table), row, text);
}

void TForm1::StartQueryTick() {
    m_queryTickOn = ::SetTimer(m_window, timer::Timer1, form::kQueryTickMsecs, nullptr) != 0;
}

void TForm1::StopQueryTick() {
    ::KillTimer(m_window, timer::Timer1);
    m_queryTickOn = false;
}

// From the exchange's thread: the tick runs on the window's thread, after what is queued there.
void TForm1::RequestQueryTick() {
    if (const HWND target = m_tickTarget) {
        ::PostMessageW(target, kQueryTickRequest, 0, 0);
    }
}

// Shows the time and wakes again just after the next second boundary.
void TForm1::Timer2Timer() {
    RunGuarded([this] {
        const SYSTEMTIME now = LocalSystemTime(m_now());
        ::SetTimer(m_window, timer::Timer2,
                   static_cast<UINT>(form::MsecsToNextSecond(now.wMilliseconds)), nullptr);
        ::SendMessageW(StatusBar1, SB_SETTEXTW, panel::Clock,
                       reinterpret_cast<LPARAM>(ClockText(now).c_str()));
    });
}

HWND TForm1::Table(ResultTable table) const {
    switch (table) {
        case ResultTable::Vehicle:
            return ListView1;
        case ResultTable::Violation:
            return ListView2;
        case ResultTable::ViolationDetail:
            return ListView3;
    }
    return ListView1;
}

}  // namespace quorvin::win32
