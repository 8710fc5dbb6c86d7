// Whole files on POSIX.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <new>
#include <optional>

#include "file_descriptor.h"

namespace quorvin::platform {
namespace {

namespace fs = std::filesystem;

// Attempts at a temporary name that nobody holds yet.
constexpr int kTempNameAttempts = 100;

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

}  // namespace

FileContents ReadWholeFile(const fs::path& file) {
    using Outcome = FileContents::Outcome;
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        return {missing ? Outcome::Missing : Outcome::Failed};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {Outcome::Failed};
    }
    FileContents contents{Outcome::Read};
    try {
        contents.bytes.reserve(static_cast<std::size_t>(info.st_size));
        if (!ReadAll(fd.get(), contents.bytes)) {
            return {Outcome::Failed};
        }
    } catch (const std::bad_alloc&) {
        return {Outcome::Failed};
    }
    return contents;
}

bool ReplaceFileAtomically(const fs::path& file, std::string_view bytes) {
    int rawFd = -1;
    const std::optional<fs::path> temp = CreateTempBeside(file, rawFd);
    if (!temp) {
        return false;
    }
    FileDescriptor fd(rawFd);
    KeepMode(fd.get(), file);
    bool ok = WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && ::rename(temp->c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temp->c_str());
        return false;
    }
    SyncFolder(file);
    return true;
}

fs::path ProgramPath() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}

}  // namespace quorvin::platform
