#include "saved_inputs.h"

#include "settings_file.h"
#include "text.h"

namespace quorvin::form {

std::filesystem::path ConfigPath(const std::filesystem::path& programPath) {
    return programPath.parent_path() / "config.ini";
}

SavedInputs ReadInputs(const std::filesystem::path& config) {
    return {ReadSetting(config, "car", "CarCode"), ReadSetting(config, "car", "EngCode")};
}

void WriteInputs(const std::filesystem::path& config, std::string_view plate,
                 std::string_view engine) {
    WriteSetting(config, "Car", "CarCode", Trim(plate));
    WriteSetting(config, "Car", "EngCode", Trim(engine));
}

}  // namespace quorvin::form
