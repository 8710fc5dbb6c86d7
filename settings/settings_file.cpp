#include "settings/settings_file.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "base/path_text.h"
#include "base/platform/files.h"
#include "base/text.h"
#include "settings/folders.h"
#include "settings/ini_document.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;

// A value comes back through a buffer of 2048 bytes: at most 2047 bytes and the terminator.
constexpr std::size_t kValueLimit = 2047;

// Symbolic links followed in a row at most, as the system follows them.
constexpr int kLinkHops = 40;

// Where a write goes: the file a symbolic link points to, through a chain of links, so that the
// link stays a link; for a link whose target does not exist yet, that target, which the write
// makes.
fs::path WriteTarget(const fs::path& file) {
    fs::path target = file;
    std::error_code error;
    for (int hop = 0; hop < kLinkHops && fs::is_symlink(target, error); ++hop) {
        const fs::path next = fs::read_symlink(target, error);
        if (error) {
            break;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

std::string FullPath(const fs::path& file) {
    std::error_code error;
    const fs::path full = fs::absolute(file, error);
    return PathToUtf8(error ? file : full);
}

// The settings-file object: it only records the path; Read and Write each go to the disk once.
class SettingsFile {
public:
    explicit SettingsFile(fs::path file) : m_file(std::move(file)) {}

    std::vector<std::optional<std::string>> Read(std::string_view section,
                                                 const std::vector<std::string_view>& keys) const;
    void Write(std::string_view section, std::initializer_list<Setting> settings) const;

private:
    fs::path m_file{};
};

std::vector<std::optional<std::string>> SettingsFile::Read(
    std::string_view section, const std::vector<std::string_view>& keys) const {
    std::vector<std::optional<std::string>> values(keys.size());
    const platform::FileContents loaded = platform::ReadWholeFile(m_file);
    if (loaded.outcome != platform::FileContents::Outcome::Read) {
        return values;
    }
    std::vector<std::string> stored;  // the keys in code page 936
    for (const std::string_view key : keys) {
        stored.push_back(EncodeCp936(key));
    }
    const auto found = IniDocument(loaded.bytes)
                           .FindAll(EncodeCp936(section),
                                    std::vector<std::string_view>(stored.begin(), stored.end()));
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (found[k]) {
            values[k] = DecodeCp936(CutCp936(*found[k], kValueLimit));
        }
    }
    return values;
}

void SettingsFile::Write(std::string_view section, std::initializer_list<Setting> settings) const {
    const std::string storedSection = EncodeCp936(section);
    std::vector<std::pair<std::string, std::string>> stored;  // key and value, code page 936
    for (const Setting& setting : settings) {
        stored.emplace_back(EncodeCp936(setting.key), EncodeCp936(FirstLine(setting.value)));
        if (!IsStorableSection(storedSection) || !IsStorableKey(stored.back().first)) {
            throw std::invalid_argument("Settings name cannot be stored: [" + std::string(section) +
                                        "] " + std::string(setting.key));
        }
    }
    try {
        const fs::path target = WriteTarget(m_file);
        if (target != m_file) {
            MakeFolders(target.parent_path());  // a link into a folder that is not there yet
        }
        const bool written = platform::UpdateFile(target, [&](const platform::FileContents& old) {
            std::string bytes = old.bytes;
            for (const auto& [key, value] : stored) {
                bytes = IniDocument(bytes).WithValue(storedSection, key, value);
            }
            return bytes;
        });
        if (written) {
            return;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory while preparing the new content: the write is refused like any other.
    }
    throw SettingsError("Unable to write to " + FullPath(m_file));
}

// Making the object is the only step that can fail before the disk is touched.
std::unique_ptr<SettingsFile> MakeSettingsFile(const fs::path& file) {
    try {
        return std::make_unique<SettingsFile>(file);
    } catch (const std::bad_alloc&) {
        throw SettingsError("err find file");
    }
}

}  // namespace

std::string ReadSetting(const std::filesystem::path& file, std::string_view section,
                        std::string_view key) {
    return FindSetting(file, section, key).value_or(std::string());
}

std::optional<std::string> FindSetting(const std::filesystem::path& file, std::string_view section,
                                       std::string_view key) {
    return std::move(MakeSettingsFile(file)->Read(section, {key}).front());
}

std::vector<std::optional<std::string>> FindSettings(const std::filesystem::path& file,
                                                     std::string_view section,
                                                     const std::vector<std::string_view>& keys) {
    return MakeSettingsFile(file)->Read(section, keys);
}

void WriteSetting(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  std::string_view value) {
    MakeSettingsFile(file)->Write(section, {{key, value}});
}

void WriteSettings(const std::filesystem::path& file, std::string_view section,
                   std::initializer_list<Setting> settings) {
    MakeSettingsFile(file)->Write(section, settings);
}

}  // namespace quorvin
