// Paths as the program's UTF-8 texts and back, on every system (on Windows a path is UTF-16 and
// path::string() would give the ANSI code page instead).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvin {

inline std::string PathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

inline std::filesystem::path Utf8ToPath(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace quorvin
