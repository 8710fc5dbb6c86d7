// Whole files on POSIX.
#include "base/platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <new>
#include <optional>

#include "base/platform/posix/file_descriptor.h"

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

fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Temporary files beside `target` are named ".<name>.<pid>.<n>.tmp".
std::string TempPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".";
}
constexpr std::string_view kTempSuffix = ".tmp";

// A new file beside `target` (same folder, so the rename cannot cross file systems), made with
// O_EXCL so that it is ours alone; the umask applies as to any new file.
std::optional<fs::path> CreateTempBeside(const fs::path& target, int& fd) {
    static std::atomic<unsigned> counter{0};
    const std::string stem = TempPrefix(target) + std::to_string(::getpid());
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        fs::path temp = FolderOf(target) / (stem + "." + std::to_string(counter++) + ".tmp");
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
    FileDescriptor fd(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

// Every change of a file in a folder holds this lock on the folder: the file itself is replaced
// by each change, so it cannot carry the lock. Invalid when the folder cannot be opened.
FileDescriptor LockFolderOf(const fs::path& target) {
    FileDescriptor fd(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    while (fd.get() >= 0 && ::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            fd.Close();
        }
    }
    return fd;
}

// Removes the temporary files of changes that were cut short (a kill, a power cut). Called
// under the lock, so no change that is still running owns one of them.
void RemoveLeftovers(const fs::path& target) {
    const std::string prefix = TempPrefix(target);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(FolderOf(target), error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(kTempSuffix) &&
            entry.is_regular_file(error)) {
            fs::remove(entry.path(), error);
        }
    }
}

// Whether an existing `file` may be changed: a regular file (never a FIFO, a device, a socket
// or a folder) with a write permission bit, which this user may write. A file without any
// write bit is refused for root too, as the read-only attribute is on Windows.
bool MayChange(const fs::path& file, const struct stat& info) {
    return S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(file.c_str(), W_OK) == 0;
}

// Opens `path` without ever blocking (a FIFO swapped in would otherwise hold the open) and
// keeps it only when it is a regular file.
FileDescriptor OpenRegular(const fs::path& path, int flags) {
    FileDescriptor fd(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (fd.get() >= 0 && (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))) {
        fd.Close();
        errno = EINVAL;
    }
    return fd;
}

// Writes `bytes` over `file` itself, for a folder where no new file may be made: from its
// start, flushed, then cut to the new length. A write cut short can leave a short file.
bool RewriteInPlace(const fs::path& file, std::string_view bytes) {
    FileDescriptor fd = OpenRegular(file, O_WRONLY);
    if (fd.get() < 0) {
        return false;
    }
    const bool ok = WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0 &&
                    ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 &&
                    ::fsync(fd.get()) == 0;
    return fd.Close() && ok;
}

// Writes `bytes` to a temporary file beside `file`, flushes it to the disk and renames it over
// `file`. On any failure the temporary file is removed and `file` is left as it was. Where the
// folder refuses a new file, an existing `file` is rewritten in place instead.
bool Replace(const fs::path& file, bool exists, std::string_view bytes) {
    int rawFd = -1;
    const std::optional<fs::path> temp = CreateTempBeside(file, rawFd);
    if (!temp) {
        const bool folderRefused = errno == EACCES || errno == EPERM;
        return folderRefused && exists && RewriteInPlace(file, bytes);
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

}  // namespace

FileContents ReadWholeFile(const fs::path& file) {
    using Outcome = FileContents::Outcome;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        return {missing ? Outcome::Missing : Outcome::Failed};
    }
    if (!S_ISREG(info.st_mode)) {
        return {Outcome::Failed};  // never opened: a FIFO would block, a device could act
    }
    FileDescriptor fd = OpenRegular(file, O_RDONLY);
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
        return {errno == ENOENT ? Outcome::Missing : Outcome::Failed};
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

bool UpdateFile(const fs::path& file,
                const std::function<std::string(const FileContents& old)>& change) {
    const FileDescriptor lock = LockFolderOf(file);
    if (lock.get() < 0) {
        return false;
    }
    RemoveLeftovers(file);
    struct stat info {};
    const bool exists = ::stat(file.c_str(), &info) == 0;
    if (exists ? !MayChange(file, info) : errno != ENOENT) {
        return false;
    }
    const FileContents old = ReadWholeFile(file);
    if (old.outcome == FileContents::Outcome::Failed) {
        return false;
    }
    return Replace(file, exists, change(old));
}

fs::path ProgramPath() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}

}  // namespace quorvin::platform
