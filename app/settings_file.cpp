#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>

#include "file_descriptor.h"
#include "ini_document.h"
#include "text.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;

// A value comes back through a buffer of 2048 bytes: at most 2047 bytes and the terminator.
constexpr std::size_t kValueLimit = 2047;
// Attempts at a temporary name that nobody holds yet.
constexpr int kTempNameAttempts = 100;

enum class LoadStatus { Missing, Loaded, Failed };

struct LoadedFile {
    LoadStatus status = LoadStatus::Missing;
    std::string bytes{};
};

bool ReadAll(int fd, std::string& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) {
            return true;
        }
        if (got < 0 && errno != EINTR) {
            return false;
        }
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }
}

// The whole file. A file that is not there is Missing; one that cannot be read, that is not a
// regular file (a folder, a device) or that does not fit in memory is Failed.
LoadedFile LoadFile(const fs::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        return {missing ? LoadStatus::Missing : LoadStatus::Failed};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {LoadStatus::Failed};
    }
    LoadedFile loaded{LoadStatus::Loaded};
    try {
        loaded.bytes.reserve(static_cast<std::size_t>(info.st_size));
        if (!ReadAll(fd.get(), loaded.bytes)) {
            return {LoadStatus::Failed};
        }
    } catch (const std::bad_alloc&) {
        return {LoadStatus::Failed};
    }
    return loaded;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno != EINTR) {
            return false;
        }
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
    }
    return true;
}

// A new file beside `target` (same folder, so the rename cannot cross file systems), made with
// O_EXCL so that it is ours alone; the umask applies as to any new file.
std::optional<fs::path> CreateTempBeside(const fs::path& target, int& fd) {
    static std::atomic<unsigned> counter{0};
    const std::string stem = "." + target.filename().string() + "." + std::to_string(::getpid());
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        fs::path temp = target.parent_path() / (stem + "." + std::to_string(counter++) + ".tmp");
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return temp;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The replacement keeps the permission bits of the file it replaces.
void KeepMode(int fd, const fs::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        ::fchmod(fd, info.st_mode & 07777);
    }
}

// Makes the rename itself durable; a folder that cannot be synced is no failure of the write.
void SyncFolder(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

// Writes `bytes` to a temporary file beside `target`, flushes it to the disk and renames it over
// `target`. On any failure the temporary file is removed and `target` is left as it was.
bool ReplaceFile(const fs::path& target, std::string_view bytes) {
    int rawFd = -1;
    const std::optional<fs::path> temp = CreateTempBeside(target, rawFd);
    if (!temp) {
        return false;
    }
    FileDescriptor fd(rawFd);
    KeepMode(fd.get(), target);
    bool ok = WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && ::rename(temp->c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp->c_str());
        return false;
    }
    SyncFolder(target);
    return true;
}

// Where a write goes: the file a symbolic link points to, so that the link stays a link.
fs::path WriteTarget(const fs::path& file) {
    std::error_code error;
    if (fs::is_symlink(file, error)) {
        fs::path resolved = fs::canonical(file, error);
        if (!error) {
            return resolved;
        }
    }
    return file;
}

std::string FullPath(const fs::path& file) {
    std::error_code error;
    const fs::path full = fs::absolute(file, error);
    return (error ? file : full).string();
}

// A value is one line: it ends at its first line break.
std::string_view FirstLine(std::string_view value) {
    return value.substr(0, value.find_first_of("\r\n"));
}

// The settings-file object: it only records the path; Read and Write each go to the disk once.
class SettingsFile {
public:
    explicit SettingsFile(fs::path file) : m_file(std::move(file)) {}

    std::string Read(std::string_view section, std::string_view key) const;
    void Write(std::string_view section, std::string_view key, std::string_view value) const;

private:
    fs::path m_file{};
};

std::string SettingsFile::Read(std::string_view section, std::string_view key) const {
    const LoadedFile loaded = LoadFile(m_file);
    if (loaded.status != LoadStatus::Loaded) {
        return {};
    }
    const IniDocument document(loaded.bytes);
    const auto value = document.Find(EncodeCp936(section), EncodeCp936(key));
    return value ? DecodeCp936(CutCp936(*value, kValueLimit)) : std::string();
}

void SettingsFile::Write(std::string_view section, std::string_view key,
                         std::string_view value) const {
    const std::string storedSection = EncodeCp936(section);
    const std::string storedKey = EncodeCp936(key);
    if (!IsStorableSection(storedSection) || !IsStorableKey(storedKey)) {
        throw std::invalid_argument("Settings name cannot be stored: [" + std::string(section) +
                                    "] " + std::string(key));
    }
    try {
        const fs::path target = WriteTarget(m_file);
        const LoadedFile old = LoadFile(target);
        if (old.status != LoadStatus::Failed) {
            const std::string bytes = IniDocument(old.bytes).WithValue(
                storedSection, storedKey, EncodeCp936(FirstLine(value)));
            if (ReplaceFile(target, bytes)) {
                return;
            }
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
    return MakeSettingsFile(file)->Read(section, key);
}

void WriteSetting(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  std::string_view value) {
    MakeSettingsFile(file)->Write(section, key, value);
}

}  // namespace quorvin
