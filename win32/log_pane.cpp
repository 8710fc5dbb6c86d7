/*
 * Keeps a text log in an edit control and a running count of its lines, so that the surplus can be
 * cut from the top after each append. Typing reported through Changed makes the count stale, and
 * the next Append recounts. The code's own edits run with m_changing set, so that Changed ignores
 * them.
 */
#include "win32/log_pane.h"

#include <algorithm>

#include "query/tables.h"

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
            // CR LF is one break, not two: "a\r\nb\nc" gives 2.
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
    // One more for the null that WM_GETTEXT writes; the returned length leaves it out.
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
    // Text without a break is one line, and a break at the end adds an empty one.
    int lines = 1;
    for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos;
         at = text.find(L"\r\n", at + 2)) {
        ++lines;
    }
    return lines;
}

}  // namespace

void LogPane::Append(const std::wstring& line) {
    // The recount comes before the insertion, or the new line would be counted twice.
    if (m_edited) {
        m_lines =
            CountLines(Head(m_memo, static_cast<std::size_t>(::GetWindowTextLengthW(m_memo))));
        m_edited = false;
    }
    int breaks = 0;
    std::wstring text = WithCrLf(line, breaks);
    const int length = ::GetWindowTextLengthW(m_memo);
    // The break goes before the new line, so the log does not end in an empty one.
    if (length > 0) {
        text.insert(0, L"\r\n");
    }
    m_changing = true;
    ::SendMessageW(m_memo, EM_SETSEL, length, length);
    ::SendMessageW(m_memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    m_changing = false;
    // With 5 lines present, a text with one break gives 5 + 1 + 1 = 7. An empty control restarts
    // the count.
    m_lines = (length > 0 ? m_lines : 0) + 1 + breaks;
    Trim();
}

void LogPane::Clear() {
    m_changing = true;
    ::SetWindowTextW(m_memo, L"");
    m_changing = false;
    m_lines = 0;
    m_edited = false;
}

void LogPane::Changed() {
    if (!m_changing) {
        m_edited = true;
    }
}

// Removes the oldest lines beyond the limit, leaving the caret at the end.
void LogPane::Trim() {
    int surplus = m_lines - kLogLineLimit;
    if (surplus <= 0) {
        return;
    }
    std::size_t cut = 0;
    // Reads 4096 characters, then 8192 and so on, so a cut near the top needs no copy of the whole
    // log.
    for (std::size_t chunk = 4096; surplus > 0; chunk *= 2) {
        const std::wstring head = Head(m_memo, chunk);
        int found = 0;
        std::size_t at = 0;
        for (std::size_t next = head.find(L"\r\n"); next != std::wstring::npos && found < surplus;
             next = head.find(L"\r\n", next + 2)) {
            at = next + 2;
            ++found;
        }
        // A head shorter than asked for is the whole text. The surplus then drops to the breaks
        // found, so that the count falls by the lines really removed.
        if (found == surplus || head.size() < chunk) {
            cut = at;
            surplus = found;
            break;
        }
    }
    // Replacing the selection from 0 to the cut with nothing deletes the oldest lines together
    // with their breaks.
    m_changing = true;
    ::SendMessageW(m_memo, EM_SETSEL, 0, static_cast<LPARAM>(cut));
    ::SendMessageW(m_memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    const int length = ::GetWindowTextLengthW(m_memo);
    ::SendMessageW(m_memo, EM_SETSEL, length, length);
    ::SendMessageW(m_memo, EM_SCROLLCARET, 0, 0);
    m_changing = false;
    m_lines -= surplus;
}

}  // namespace quorvin::win32
