// The translations of a program's texts on Windows: the program's resources hold a string table
// in English and one in each language it speaks, with the same numbers (made at build time from
// its gettext catalogue). A text is found by its English, then taken in the user's UI language.
#include "base/platform/messages.h"

#include <windows.h>

#include <map>

#include "base/platform/windows/wide_text.h"

namespace quorvin::platform {
namespace {

constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID kChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
// RT_STRING for the wide calls: this code is built without UNICODE.
const LPCWSTR kStringTable = MAKEINTRESOURCEW(6);

// Every string of the running program's string tables in `language`, by number. A table is
// kept in blocks of 16 strings, block N holding the numbers (N - 1) * 16 to N * 16 - 1, each
// string its length and its UTF-16 characters; the blocks are read until one is missing.
std::map<UINT, std::string> StringsOf(LANGID language) {
    std::map<UINT, std::string> strings;
    for (UINT block = 1;; ++block) {
        const HRSRC found =
            ::FindResourceExW(nullptr, kStringTable, MAKEINTRESOURCEW(block), language);
        const HGLOBAL loaded = found != nullptr ? ::LoadResource(nullptr, found) : nullptr;
        const auto* at =
            loaded != nullptr ? static_cast<const WCHAR*>(::LockResource(loaded)) : nullptr;
        if (at == nullptr) {
            return strings;
        }
        for (UINT i = 0; i < 16; ++i) {
            const WORD length = *at++;
            if (length > 0) {
                strings[(block - 1) * 16 + i] = FromWide(std::wstring_view(at, length));
            }
            at += length;
        }
    }
}

// From each English text to its translation in the user's language; empty for English. Filled
// once, before any other thread starts.
std::map<std::string, std::string>& Translations() {
    static std::map<std::string, std::string> translations;
    return translations;
}

// Whether the user's UI language is Chinese written in simplified characters, which the
// catalogue's translations are.
bool SpeaksSimplifiedChinese() {
    const LANGID language = ::GetUserDefaultUILanguage();
    return PRIMARYLANGID(language) == LANG_CHINESE &&
           (SUBLANGID(language) == SUBLANG_CHINESE_SIMPLIFIED ||
            SUBLANGID(language) == SUBLANG_CHINESE_SINGAPORE);
}

}  // namespace

void OpenMessageCatalogue(const std::string&, const std::filesystem::path&) {
    if (!SpeaksSimplifiedChinese()) {
        return;
    }
    const std::map<UINT, std::string> english = StringsOf(kEnglish);
    std::map<UINT, std::string> chinese = StringsOf(kChinese);
    for (const auto& [number, text] : english) {
        if (auto translated = chinese.find(number); translated != chinese.end()) {
            Translations()[text] = std::move(translated->second);
        }
    }
}

std::string TranslatedText(const std::string& english) {
    const auto& translations = Translations();
    const auto found = translations.find(english);
    return found != translations.end() ? found->second : english;
}

std::string ErrorText(const std::error_code& error) {
    if (error.category() != std::system_category()) {
        return error.message();
    }
    wchar_t* words = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error.value()), 0, reinterpret_cast<LPWSTR>(&words), 0,
        nullptr);
    std::wstring text(words != nullptr ? words : L"", length);
    ::LocalFree(words);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L'.' ||
                             text.back() == L'\x3002' || text.back() == L' ')) {
        text.pop_back();
    }
    return text.empty() ? "error " + std::to_string(error.value()) : FromWide(text);
}

}  // namespace quorvin::platform
