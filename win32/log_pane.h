// Memo1 as the query log: lines appended at the end, the oldest dropped beyond the log's
// limit, emptied for a new query. The user may type in it too; its lines are counted again
// after the user has.
#pragma once

#include <windows.h>

#include <string>

namespace quorvin::win32 {

class LogPane {
public:
    explicit LogPane(HWND memo) : m_memo(memo) {}

    // A new line at the end; its line breaks, whatever their kind, show as line breaks.
    void Append(const std::wstring& line);
    void Clear();
    // Memo1 told of a change (EN_CHANGE): the user's, unless the log itself is changing it.
    void Changed();

private:
    void Trim();

    HWND m_memo;
    int m_lines = 0;          // lines in Memo1 as the log has counted them
    bool m_edited = false;    // Memo1 was typed in since the lines were counted
    bool m_changing = false;  // the log itself is changing Memo1
};

}  // namespace quorvin::win32
