// config.ini: our own reader and writer of the profile (INI) format. Values are stored in
// code page 936 on disk and handed to the program as UTF-8.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvin {

// "Unable to write to <path>" and "err find file".
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value of `key` in `section`, both matched without regard to ASCII case and blanks
// around names and values ignored; empty when the file, the section or the key does not exist
// or the file cannot be read (anything but a regular file is never opened for reading, so a FIFO
// cannot hold the call). Where a section or key is repeated the first one counts. A value
// is cut to its first 2047 bytes on disk (code page 936), never through a double-byte
// character, and returned as UTF-8. Throws SettingsError "err find file" only when the settings
// object cannot be made.
std::string ReadSetting(const std::filesystem::path& file, std::string_view section,
                        std::string_view key);

// As ReadSetting, but nothing when the file, the section or the key does not exist (or the file
// cannot be read), so that a key given an empty value can be told from a missing one.
std::optional<std::string> FindSetting(const std::filesystem::path& file, std::string_view section,
                                       std::string_view key);
// FindSetting for each of `keys`, from one reading of the file.
std::vector<std::optional<std::string>> FindSettings(const std::filesystem::path& file,
                                                     std::string_view section,
                                                     const std::vector<std::string_view>& keys);

// Stores `value` (UTF-8, up to its first line break) under `key` in `section`, as given and in
// code page 936, creating the file, the section or the key as needed and leaving every other
// line as it was (a last line without a line ending gets one when a line goes after it; a new
// file has CR LF line ends). The file is changed in one locked, atomic step (see
// platform::UpdateFile): a reader never sees half a change, and two programs writing at once
// never mix their changes; in a folder where no file may be made, a file that may be written is
// rewritten in place under the same lock. A symbolic link is written through to its target,
// which is made when it does not exist, with the folders it is to lie in (each for this user
// alone). A file this user may not write, a read-only file (for
// every user) and anything but a regular file (a FIFO, a device, a folder) are refused. Throws
// SettingsError "Unable to write to <full path>" when the write is refused; the old file is then
// left untouched. Throws std::invalid_argument for a name that could not be read back (a key
// holding '=', a section holding ']', a line break in either, an empty key).
void WriteSetting(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  std::string_view value);

struct Setting {
    std::string_view key;
    std::string_view value;
};
// Stores every setting of `settings` in `section`, in order, as WriteSetting does one, all in
// one change of the file: either all of them are stored or none.
void WriteSettings(const std::filesystem::path& file, std::string_view section,
                   std::initializer_list<Setting> settings);

}  // namespace quorvin
