#include "settings/folders.h"

#include <system_error>
#include <vector>

namespace quorvin {

namespace fs = std::filesystem;

void MakeFolders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path at = folder; !at.empty() && !fs::exists(at, error); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) {
            break;
        }
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (fs::create_directory(*it, error)) {
            fs::permissions(*it, fs::perms::owner_all, fs::perm_options::replace, error);
        }
    }
}

}  // namespace quorvin
