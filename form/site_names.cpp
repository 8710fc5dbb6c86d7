/*
 * Reads two host names from the [Site] section of a settings file, each keeping its built-in
 * default when its key is absent or its value refused. TakeHost makes that choice for either key
 * and ReadSiteHostSettings gathers the refusals silently. ReadSiteHosts builds on it and prints
 * each distinct refusal once per process.
 */
#include "site_names.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>

#include "path_text.h"
#include "settings_file.h"
#include "text.h"

namespace quorvin::form {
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
        // An absent key is no refusal: `host` keeps its default and nothing is reported.
        return;
    }
    if (IsHostName(*value)) {
        host = std::move(*value);
    } else {
        refused.push_back({std::string(key), std::move(*value)});
    }
}

// True the first time this process sees `message`.
bool FirstTime(const std::string& message) {
    static std::mutex mutex;
    static std::set<std::string> seen;
    const std::lock_guard lock(mutex);
    // The whole message is the key, so another file, key or value is still reported while a repeat
    // stays silent.
    return seen.insert(message).second;
}

}  // namespace

// Checks only length and characters, not how the dots divide the name; "a.example:80" is refused
// for its colon.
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
    // Default-constructed to name, in the message, the host that stays in use.
    const SiteHosts builtIn;
    for (const RefusedHostName& refused : settings.refused) {
        const std::string& used = refused.key == "PortalHost" ? builtIn.portal : builtIn.query;
        const std::string message = "quorvin: " + PathToUtf8(config) + ": [Site] " + refused.key +
                                    "=\"" + ShownText(refused.value) +
                                    "\" is not a host name; using " + used + "\n";
        if (FirstTime(message)) {
            std::cerr << message << std::flush;
        }
    }
    return settings.hosts;
}

}  // namespace quorvin::form
