// The site's host names as config.ini's [Site] section names them (PortalHost=, QueryHost=), for
// a user whose site is not the built-in one. Read, never written.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "query/site.h"

namespace quorvin {

// Whether `name` can stand as a host name: 1 to 253 characters, each an ASCII letter, a digit,
// a hyphen or a dot (a dotted IPv4 address is one too).
bool IsHostName(std::string_view name);

// A [Site] value that is not a host name, with its key as config.ini spells it for the user.
struct RefusedHostName {
    std::string key;
    std::string value;
};

struct SiteHostSettings {
    SiteHosts hosts;  // the built-in name wherever a key is missing or refused
    std::vector<RefusedHostName> refused;
};

// The host names of `config`'s [Site] section (section and keys in any case); the built-in names
// where the file, the section or a key is missing, or where a value is not a host name.
SiteHostSettings ReadSiteHostSettings(const std::filesystem::path& config);

// A [Site] value that is not a host name, named with its key, its value and the file.
class SiteHostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The host names a query is to use: as ReadSiteHostSettings, but a refused value throws
// SiteHostError rather than letting the query go to a site the user did not name.
SiteHosts ReadSiteHosts(const std::filesystem::path& config);

}  // namespace quorvin
