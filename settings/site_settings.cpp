#include "settings/site_settings.h"

#include <algorithm>
#include <optional>

#include "base/path_text.h"
#include "base/text.h"
#include "settings/settings_file.h"

namespace quorvin {
namespace {

constexpr std::size_t kLongestHostName = 253;

bool IsHostNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

// Takes the value of `key` into `host` when it is a host name; a refused one goes on the list.
void TakeHost(const std::filesystem::path& config, std::string_view key, std::string& host,
              std::vector<RefusedHostName>& refused) {
    std::optional<std::string> value = FindSetting(config, "Site", key);
    if (!value) {
        return;
    }
    if (IsHostName(*value)) {
        host = std::move(*value);
    } else {
        refused.push_back({std::string(key), std::move(*value)});
    }
}

}  // namespace

bool IsHostName(std::string_view name) {
    return !name.empty() && name.size() <= kLongestHostName &&
           std::all_of(name.begin(), name.end(), IsHostNameCharacter);
}

SiteHostSettings ReadSiteHostSettings(const std::filesystem::path& config) {
    SiteHostSettings settings;
    TakeHost(config, "PortalHost", settings.hosts.portal, settings.refused);
    TakeHost(config, "QueryHost", settings.hosts.query, settings.refused);
    return settings;
}

SiteHosts ReadSiteHosts(const std::filesystem::path& config) {
    SiteHostSettings settings = ReadSiteHostSettings(config);
    if (!settings.refused.empty()) {
        const RefusedHostName& refused = settings.refused.front();
        throw SiteHostError(PathToUtf8(config) + ": [Site] " + refused.key + "=\"" +
                            ShownText(refused.value) + "\" is not a host name");
    }
    return settings.hosts;
}

}  // namespace quorvin
