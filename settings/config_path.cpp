#include "settings/config_path.h"

#include <system_error>

#include "base/platform/user_folders.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;

constexpr const char* kConfigName = "config.ini";

}  // namespace

// A program installed by an install or a package sits in bin/ beside share/quorvin/.
std::optional<fs::path> InstalledTreeOf(const fs::path& programPath) {
    const fs::path folder = programPath.parent_path();
    std::error_code error;
    if (folder.filename() == "bin" &&
        fs::is_directory(folder.parent_path() / "share" / "quorvin", error)) {
        return folder.parent_path();
    }
    return std::nullopt;
}

fs::path ConfigPath(const fs::path& programPath) {
    if (InstalledTreeOf(programPath)) {
        if (const fs::path userFolder = platform::UserConfigFolder(); !userFolder.empty()) {
            return userFolder / "quorvin" / kConfigName;
        }
    }
    return programPath.parent_path() / kConfigName;
}

}  // namespace quorvin
