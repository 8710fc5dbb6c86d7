#include "settings/site_settings.h"

#include "base/host_port.h"
#include "base/path_text.h"
#include "base/text.h"
#include "settings/settings_file.h"

namespace quorvin {
namespace {

constexpr std::string_view kProxyKey = "Proxy";

// `text` without `prefix` (in any case) and then without one trailing "/"; nothing when it does
// not start with `prefix`.
std::optional<std::string_view> AfterScheme(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size() || AsciiLower(text.substr(0, prefix.size())) != prefix) {
        return std::nullopt;
    }
    text.remove_prefix(prefix.size());
    if (text.ends_with('/')) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<SiteHost> HostOf(std::string_view text, Scheme scheme) {
    std::optional<HostPort> parsed = ParseHostPort(text);
    if (!parsed) {
        return std::nullopt;
    }
    // The port set here is overwritten by the next line, which needs the object with its scheme to
    // ask for the default: https without a port gets 443.
    SiteHost host{std::move(parsed->host), site::kPort, scheme};
    host.port = parsed->port.value_or(host.DefaultPort());
    return host;
}

// Takes `value`, that of `key`, into `host` when it is a host; a refused one goes on the list.
void TakeHost(std::string_view key, std::optional<std::string> value, SiteHost& host,
              std::vector<RefusedHostName>& refused) {
    if (!value) {
        return;
    }
    if (std::optional<SiteHost> parsed = ParseSiteHost(*value)) {
        host = std::move(*parsed);
    } else {
        refused.push_back({std::string(key), std::move(*value)});
    }
}

void TakeProxy(std::optional<std::string> value, SiteHostSettings& settings) {
    if (!value) {
        return;
    }
    settings.hosts.proxy = ParseProxySetting(*value);
    if (!settings.hosts.proxy) {
        settings.refused.push_back({std::string(kProxyKey), std::move(*value)});
    }
}

std::filesystem::path CaFile(const std::filesystem::path& config,
                             const std::optional<std::string>& value) {
    if (!value || Trim(*value).empty()) {
        return {};
    }
    const std::filesystem::path file = Utf8ToPath(Trim(*value));
    return file.is_absolute() ? file : config.parent_path() / file;
}

}  // namespace

bool IsProxyKey(std::string_view key) {
    return key == kProxyKey;
}

SiteHostError::SiteHostError(const std::filesystem::path& config, RefusedHostName refused)
    : std::runtime_error(PathToUtf8(config) + "：[Site] 中的 " + refused.key + "=\"" +
                         ShownText(refused.value) + "\" 不是" +
                         (IsProxyKey(refused.key) ? " NAME:PORT 或 http://NAME:PORT"
                                                  : "主机名、NAME:PORT 或 https://NAME[:PORT]")),
      m_refused(std::move(refused)) {}

std::optional<SiteHost> ParseSiteHost(std::string_view text) {
    if (const auto rest = AfterScheme(text, "https://")) {
        return HostOf(*rest, Scheme::Https);
    }
    if (const auto rest = AfterScheme(text, "http://")) {
        return HostOf(*rest, Scheme::Http);
    }
    // Without a scheme nothing is stripped, so a trailing "/" reaches ParseHostPort.
    return HostOf(text, Scheme::Http);
}

std::optional<ProxyServer> ParseProxySetting(std::string_view text) {
    std::optional<HostPort> parsed = ParseHostPort(AfterScheme(text, "http://").value_or(text));
    if (!parsed || !parsed->port) {
        return std::nullopt;
    }
    return ProxyServer{std::move(parsed->host), *parsed->port};
}

// The four keys from one reading of the file.
SiteHostSettings ReadSiteHostSettings(const std::filesystem::path& config) {
    std::vector<std::optional<std::string>> values =
        FindSettings(config, "Site", {"PortalHost", "QueryHost", "CAFile", kProxyKey});
    SiteHostSettings settings;
    TakeHost("PortalHost", std::move(values[0]), settings.hosts.portal, settings.refused);
    TakeHost("QueryHost", std::move(values[1]), settings.hosts.query, settings.refused);
    settings.hosts.caFile = CaFile(config, values[2]);
    TakeProxy(std::move(values[3]), settings);
    return settings;
}

SiteHosts ReadSiteHosts(const std::filesystem::path& config) {
    SiteHostSettings settings = ReadSiteHostSettings(config);
    if (!settings.refused.empty()) {
        throw SiteHostError(config, std::move(settings.refused.front()));
    }
    return settings.hosts;
}

}  // namespace quorvin
