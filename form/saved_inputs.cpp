#include "form/saved_inputs.h"

#include <system_error>
#include <vector>

#include "base/text.h"
#include "settings/settings_file.h"

namespace quorvin::form {
namespace {

namespace fs = std::filesystem;

// Makes `folder` and those above it that are missing, each readable and writable by this user
// alone. Failures are left to the write that follows, which reports them.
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

}  // namespace

SavedInputs ReadInputs(const fs::path& config) {
    return {ReadSetting(config, "car", "CarCode"), ReadSetting(config, "car", "EngCode")};
}

void WriteInputs(const fs::path& config, std::string_view plate, std::string_view engine) {
    MakeFolders(config.parent_path());
    WriteSettings(config, "Car", {{"CarCode", Trim(plate)}, {"EngCode", Trim(engine)}});
}

std::string InputValue(std::string_view shown, std::string_view saved) {
    return std::string(ShownText(saved) == shown ? saved : shown);
}

}  // namespace quorvin::form
