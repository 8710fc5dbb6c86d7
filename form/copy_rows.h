// A table's rows as the clipboard takes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvin::form {

// The cells of each row separated by tabs, the rows by "\n" (no break after the last), as
// spreadsheets and editors paste them.
inline std::string CopyText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        if (&row != &rows.front()) {
            text += '\n';
        }
        for (const std::string& cell : row) {
            if (&cell != &row.front()) {
                text += '\t';
            }
            text += cell;
        }
    }
    return text;
}

}  // namespace quorvin::form
