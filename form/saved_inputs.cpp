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
    WriteSettings(config, "Car", {{"CarCode", Trim(plate)}, {"EngCode", Trim(engine)}});
}

std::string InputValue(std::string_view shown, std::string_view saved) {
    return std::string(ShownText(saved) == shown ? saved : shown);
}

}  // namespace quorvin::form
