// config.ini: our own reader and writer of the profile (INI) format. Values are stored in
// code page 936 on disk and handed to the program as UTF-8.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvin {

// "Unable to write to <path>" and "err find file".
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value of `key` in `section`, both matched without regard to ASCII case; empty when the
// file, the section or the key does not exist. A value is cut to its first 2047 bytes.
std::string ReadSetting(const std::filesystem::path& file, std::string_view section,
                        std::string_view key);

// Stores `value` under `key` in `section`, creating the file, the section or the key as needed
// and leaving every other line as it was. The file is replaced atomically. Throws SettingsError
// "Unable to write to <path>" when the system refuses; the old file is then left untouched.
void WriteSetting(const std::filesystem::path& file, std::string_view section,
                  std::string_view key, std::string_view value);

}  // namespace quorvin
