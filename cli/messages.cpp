#include "cli/messages.h"

#include "base/platform/messages.h"
#include "settings/config_path.h"

namespace quorvin::cli {

void UseUserLanguage(const std::filesystem::path& programPath) {
    const auto tree = InstalledTreeOf(programPath);
    platform::OpenMessageCatalogue(
        "quorvin-query", tree ? *tree / "share" / "locale" : programPath.parent_path() / "locale");
}

std::string Message(std::string_view english, std::initializer_list<std::string_view> arguments) {
    const std::string pattern = platform::TranslatedText(std::string(english));
    std::string text;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const bool placeholder = pattern[at] == '{' && at + 2 < pattern.size() &&
                                 pattern[at + 1] >= '1' && pattern[at + 1] <= '9' &&
                                 pattern[at + 2] == '}';
        const auto index = placeholder ? static_cast<std::size_t>(pattern[at + 1] - '1') : 0;
        if (placeholder && index < arguments.size()) {
            text.append(*(arguments.begin() + index));
            at += 2;
        } else {
            text.push_back(pattern[at]);
        }
    }
    return text;
}

}  // namespace quorvin::cli
