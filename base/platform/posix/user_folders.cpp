// The XDG base directories: $XDG_CONFIG_HOME, or ~/.config when it is unset, empty or not an
// absolute path (such a value is to be ignored).
#include "base/platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace quorvin::platform {
namespace {

namespace fs = std::filesystem;

// The absolute path in the environment variable `name`; empty for anything else.
fs::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return value;
}

// $HOME, or the home folder in the user database when HOME is not set.
fs::path HomeFolder() {
    if (fs::path home = AbsoluteFromEnvironment("HOME"); !home.empty()) {
        return home;
    }
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return {};
    }
    return found->pw_dir;
}

}  // namespace

fs::path UserConfigFolder() {
    if (fs::path config = AbsoluteFromEnvironment("XDG_CONFIG_HOME"); !config.empty()) {
        return config;
    }
    const fs::path home = HomeFolder();
    return home.empty() ? fs::path() : home / ".config";
}

}  // namespace quorvin::platform
