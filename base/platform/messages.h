// A program's texts in the user's language, from the system's own catalogue of translations:
// on POSIX gettext's, for the language that LC_ALL, LC_MESSAGES or LANG name (the messages of
// the C library follow it too); on Windows the string tables of the program's resources, for the
// user's UI language. Texts are looked up by their English, which stands where a text has no
// translation.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace quorvin::platform {

// Takes the user's language from the system and opens the catalogue `domain`: on POSIX the file
// `folder`/LANGUAGE/LC_MESSAGES/`domain`.mo; on Windows the running program's string tables (see
// messages.cpp there), whatever `domain` and `folder` say. Before it, every text is English.
void OpenMessageCatalogue(const std::string& domain, const std::filesystem::path& folder);

// `english` (UTF-8) in the user's language, as UTF-8.
std::string TranslatedText(const std::string& english);

// The system's words for `error` (an error of this seam's calls), in the user's language, as
// UTF-8 and without a full stop at the end.
std::string ErrorText(const std::error_code& error);

}  // namespace quorvin::platform
