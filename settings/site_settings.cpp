#include "settings/site_settings.h"

#include <optional>

#include "base/host_port.h"
#include "base/path_text.h"
#include "base/text.h"
#include "settings/settings_file.h"

namespace quorvin {
namespace {

// Takes the value of `key` into `host` when it is a host; a refused one goes on the list.
void TakeHost(const std::filesystem::path& config, std::string_view key, SiteHost& host,
              std::vector<RefusedHostName>& refused) {
    std::optional<std::string> value = FindSetting(config, "Site", key);
    if (!value) {
        return;
    }
    if (std::optional<HostPort> parsed = ParseHostPort(*value)) {
        host = SiteHost{std::move(parsed->host), parsed->port.value_or(site::kPort)};
    } else {
        refused.push_back({std::string(key), std::move(*value)});
    }
}

}  // namespace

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
                            ShownText(refused.value) + "\" is not a host name or NAME:PORT");
    }
    return settings.hosts;
}

}  // namespace quorvin
