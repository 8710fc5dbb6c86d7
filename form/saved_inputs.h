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

// The inputs as stored; empty where the file or a key is missing.
SavedInputs ReadInputs(const std::filesystem::path& config);

// Stores both inputs, each trimmed, in one change of the file: a pair is never torn or mixed
// with another program's. Makes config.ini's folder first when it is missing (each folder made
// is for this user alone). Throws SettingsError when the file cannot be written.
void WriteInputs(const std::filesystem::path& config, std::string_view plate,
                 std::string_view engine);

// An input as the program takes it from its edit: what config.ini gave (`saved`), byte for byte,
// while the edit still shows exactly that (a byte that did not decode shows as U+FFFD), and
// otherwise what the edit shows.
std::string InputValue(std::string_view shown, std::string_view saved);

}  // namespace quorvin::form
