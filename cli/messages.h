// quorvin-query's texts for people (messages, --help, the text report's words) in the user's
// language: each is written in English where it is used, looked up in the program's catalogue
// of translations (cli/po/, made into gettext's .mo and a Windows string table at build time),
// and its "{1}", "{2}" ... filled with the arguments. JSON keys and outcome values are no such
// texts: they stay as they are.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quorvin::cli {

// Opens the catalogue of the user's language, for the program at `programPath`: gettext's .mo
// files under share/locale of an installed tree, or under locale/ beside the program.
void UseUserLanguage(const std::filesystem::path& programPath);

// `english` in the user's language, with "{N}" replaced by the Nth argument.
std::string Message(std::string_view english,
                    std::initializer_list<std::string_view> arguments = {});

}  // namespace quorvin::cli
