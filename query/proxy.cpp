/*
 * Chooses between a configured proxy and the one found in the system's settings, and reads the
 * latter from text. ProxyFor falls to SystemProxyFor, which picks the server text for the host's
 * scheme, drops it when BypassesProxy finds the host in the bypass list, and hands the rest to
 * ParseProxyUrl. The form of the settings decides both the separator of the bypass list and how
 * its entries are matched. Nothing is kept between calls.
 */
#include "query/proxy.h"

#include <algorithm>
#include <vector>

#include "base/host_port.h"
#include "base/text.h"

namespace quorvin {
namespace {

using Form = platform::SystemProxy::Form;

// The pieces of `text` between `separator`s, blanks around each trimmed, empty ones left out.
std::vector<std::string_view> Entries(std::string_view text, char separator) {
    std::vector<std::string_view> entries;
    while (!text.empty()) {
        const std::size_t end = text.find(separator);
        // Without a further separator `end` is npos, and substr takes all that is left as the last
        // entry. The entries are views into `text`, which must outlive them.
        if (const std::string_view entry = Trim(text.substr(0, end)); !entry.empty()) {
            entries.push_back(entry);
        }
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return entries;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && AsciiLower(text.substr(0, prefix.size())) == prefix;
}

// Whether `pattern`, where "*" stands for any run of characters, matches all of `text`.
bool Matches(std::string_view pattern, std::string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string_view::npos;  // the last "*" seen, and where its run ends
    std::size_t starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starText = t;
        } else if (p < pattern.size() && ToLowerAscii(pattern[p]) == ToLowerAscii(text[t])) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            // A mismatch after a "*" lets its run take one more character and tries the rest of
            // the pattern again: "*.b" on "a.b.b" first matches ".b" at 1, has text left over, and
            // matches again at 3. Going back to the last "*" is enough, since a longer run for an
            // earlier one could match nothing more.
            p = star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, so what remains of the pattern may only be stars, each standing for an
    // empty run.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// A no_proxy entry: "NAME", ".NAME", either with ":PORT", an IPv6 address bare or in brackets.
bool NoProxyEntryNames(std::string_view entry, const SiteHost& host) {
    if (entry == "*") {
        return true;
    }
    if (entry.starts_with('.')) {
        entry.remove_prefix(1);
    }
    std::optional<HostPort> parsed;
    // More than one colon means a bare IPv6 address, not NAME:PORT: "::1" is parsed as "[::1]", so
    // that its last group is not taken for a port.
    if (std::ranges::count(entry, ':') > 1 && !entry.starts_with('[')) {
        parsed = ParseHostPort("[" + std::string(entry) + "]");
    } else {
        parsed = ParseHostPort(entry);
    }
    if (!parsed || (parsed->port && *parsed->port != host.port)) {
        return false;
    }
    const std::string name = AsciiLower(host.name);
    const std::string suffix = AsciiLower(parsed->host);
    // The dot keeps the match at a label's border: "b.com" names "a.b.com" but not "ab.com".
    return name == suffix || name.ends_with("." + suffix);
}

// A ProxyOverride entry: a pattern, or "<local>".
bool OverrideEntryNames(std::string_view entry, const SiteHost& host) {
    if (AsciiLower(entry) == "<local>") {
        // An IPv6 address has no dot either; the colon test keeps it from passing as a local name.
        return host.name.find('.') == std::string::npos && host.name.find(':') == std::string::npos;
    }
    return Matches(entry, host.name) || Matches(entry, host.name + ":" + std::to_string(host.port));
}

// Internet Options' ProxyServer for `scheme`: the one value for every scheme, or its
// "scheme=value" entry.
std::string_view InternetOptionsServer(std::string_view servers, std::string_view scheme) {
    if (servers.find('=') == std::string_view::npos) {
        return servers;
    }
    // The first entry for the scheme wins. Its value may still have blanks around it, which
    // ParseProxyUrl trims.
    for (const std::string_view entry : Entries(servers, ';')) {
        const std::size_t equals = entry.find('=');
        if (equals != std::string_view::npos &&
            AsciiLower(Trim(entry.substr(0, equals))) == scheme) {
            return entry.substr(equals + 1);
        }
    }
    return {};
}

}  // namespace

std::optional<ProxyServer> ParseProxyUrl(std::string_view text) {
    text = Trim(text);
    constexpr std::string_view kScheme = "http://";
    if (StartsWithIgnoringCase(text, kScheme)) {
        text.remove_prefix(kScheme.size());
    } else if (text.find("://") != std::string_view::npos) {
        return std::nullopt;
    }
    if (text.ends_with('/')) {
        text.remove_suffix(1);
    }
    // The last "@" ends the user part, so a password may hold one itself: "u:p@q@proxy:8080"
    // leaves "proxy:8080".
    if (const std::size_t at = text.rfind('@'); at != std::string_view::npos) {
        text.remove_prefix(at + 1);
    }
    std::optional<HostPort> parsed = ParseHostPort(text);
    if (!parsed) {
        return std::nullopt;
    }
    return ProxyServer{std::move(parsed->host), parsed->port.value_or(site::kPort)};
}

bool BypassesProxy(const SiteHost& host, const platform::SystemProxy& system) {
    const bool environment = system.form == Form::Environment;
    for (const std::string_view entry : Entries(system.bypass, environment ? ',' : ';')) {
        if (environment ? NoProxyEntryNames(entry, host) : OverrideEntryNames(entry, host)) {
            return true;
        }
    }
    return false;
}

std::optional<ProxyServer> SystemProxyFor(const SiteHost& host,
                                          const platform::SystemProxy& system) {
    const std::string_view server =
        system.form == Form::Environment
            ? std::string_view(host.scheme == Scheme::Https ? system.https : system.http)
            : InternetOptionsServer(system.http, host.SchemeName());
    // The bypass list is gone through only when a server is set for the scheme.
    if (Trim(server).empty() || BypassesProxy(host, system)) {
        return std::nullopt;
    }
    return ParseProxyUrl(server);
}

std::optional<ProxyServer> ProxyFor(const SiteHost& host,
                                    const std::optional<ProxyServer>& configured,
                                    const platform::SystemProxy& system) {
    // A configured proxy is used even for a host that the system's bypass list names.
    return configured ? configured : SystemProxyFor(host, system);
}

}  // namespace quorvin
