#include "base/platform/messages.h"

#include <libintl.h>

#include <clocale>

namespace quorvin::platform {
namespace {

std::string& Domain() {
    static std::string domain;
    return domain;
}

}  // namespace

void OpenMessageCatalogue(const std::string& domain, const std::filesystem::path& folder) {
    // The character set too, so that the C library's own messages (strerror's) come whole.
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");
    ::bindtextdomain(domain.c_str(), folder.c_str());
    ::bind_textdomain_codeset(domain.c_str(), "UTF-8");
    Domain() = domain;
}

std::string TranslatedText(const std::string& english) {
    if (Domain().empty() || english.empty()) {
        return english;
    }
    return ::dgettext(Domain().c_str(), english.c_str());
}

std::string ErrorText(const std::error_code& error) {
    return error.message();
}

}  // namespace quorvin::platform
