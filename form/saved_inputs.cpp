/*
 * Loads and stores the plate and engine number in config.ini, and picks between an input's stored
 * text and its edit's text.
 */
#include "form/saved_inputs.h"

#include "base/text.h"
#include "settings/folders.h"
#include "settings/settings_file.h"

namespace quorvin::form {

namespace fs = std::filesystem;

// Both from one reading of the file.
SavedInputs ReadInputs(const fs::path& config) {
    std::vector<std::optional<std::string>> values =
        FindSettings(config, "car", {"CarCode", "EngCode"});
    // Values are taken in the order the keys were asked for; a missing key and an empty value both
    // give "".
    return {std::move(values[0]).value_or(std::string()),
            std::move(values[1]).value_or(std::string())};
}

void WriteInputs(const fs::path& config, std::string_view plate, std::string_view engine) {
    MakeFolders(config.parent_path());
    WriteSettings(config, "Car", {{"CarCode", Trim(plate)}, {"EngCode", Trim(engine)}});
}

std::string InputValue(std::string_view shown, std::string_view saved) {
    // Compares shown forms, since `saved` itself differs from its display when a byte did not
    // decode.
    return std::string(ShownText(saved) == shown ? saved : shown);
}

}  // namespace quorvin::form
