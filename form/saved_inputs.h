// The inputs kept in config.ini from one run to the next: the plate and the engine number.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvin::form {

struct SavedInputs {
    std::string plate;   // "CarCode"
    std::string engine;  // "EngCode"
};

// config.ini in the folder of the program at `programPath`.
std::filesystem::path ConfigPath(const std::filesystem::path& programPath);

// The inputs as stored; empty where the file or a key is missing.
SavedInputs ReadInputs(const std::filesystem::path& config);

// Stores both inputs, each trimmed. Throws SettingsError when the file cannot be written.
void WriteInputs(const std::filesystem::path& config, std::string_view plate,
                 std::string_view engine);

}  // namespace quorvin::form
