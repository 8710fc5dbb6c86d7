// Files on POSIX: the calls that base/files.cpp is written over, and the program's own path.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/platform/file_primitives.h"
#include "base/platform/files.h"

namespace quorvin::platform {
namespace {

namespace fs = std::filesystem;

int Descriptor(std::intptr_t handle) {
    return static_cast<int>(handle);
}

FileFailure FailureOf(int error) {
    switch (error) {
        case ENOENT:
            return FileFailure::Missing;
        case EEXIST:
            return FileFailure::Exists;
        case EACCES:
        case EPERM:
            return FileFailure::Refused;
        default:
            return FileFailure::Other;
    }
}

// Opens `path` without ever blocking and keeps it only when it is a regular file.
int OpenRegular(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

int Open(const fs::path& path, OpenFile::Mode mode) {
    switch (mode) {
        case OpenFile::Mode::Read:
            return OpenRegular(path, O_RDONLY);
        case OpenFile::Mode::Write:
            return OpenRegular(path, O_WRONLY);
        case OpenFile::Mode::CreateNew:
            // The umask applies as to any new file.
            return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    return -1;
}

}  // namespace

PathKind KindOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unknown;
    }
    return S_ISREG(info.st_mode) ? PathKind::File : PathKind::NotAFile;
}

// A file without any write bit is refused for root too, as the read-only attribute is on
// Windows.
ChangeState StateForChange(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return errno == ENOENT ? ChangeState::New : ChangeState::Refused;
    }
    const bool writable = S_ISREG(info.st_mode) &&
                          (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
                          ::access(file.c_str(), W_OK) == 0;
    return writable ? ChangeState::Existing : ChangeState::Refused;
}

OpenFile::OpenFile(const fs::path& path, Mode mode) : m_handle(Open(path, mode)) {
    if (!Valid()) {
        m_failure = FailureOf(errno);
    }
}

OpenFile::~OpenFile() {
    Close();
}

bool OpenFile::Valid() const {
    return m_handle >= 0;
}

std::optional<std::uint64_t> OpenFile::Size() const {
    struct stat info {};
    if (!Valid() || ::fstat(Descriptor(m_handle), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

bool OpenFile::ReadAll(std::string& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(Descriptor(m_handle), buffer, sizeof buffer);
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

bool OpenFile::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(Descriptor(m_handle), bytes.data(), bytes.size());
        if (put < 0 && errno != EINTR) {
            return false;
        }
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
    }
    return true;
}

bool OpenFile::Flush() {
    return ::fsync(Descriptor(m_handle)) == 0;
}

bool OpenFile::CutAt(std::uint64_t size) {
    return ::ftruncate(Descriptor(m_handle), static_cast<off_t>(size)) == 0;
}

void OpenFile::TakeAttributesOf(const fs::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        ::fchmod(Descriptor(m_handle), info.st_mode & 07777);
    }
}

bool OpenFile::Close() {
    const int fd = Descriptor(m_handle);
    m_handle = -1;
    return fd < 0 || ::close(fd) == 0;
}

// The rename, then the folder synced so that the rename itself is durable; a folder that cannot
// be synced is no failure of the move.
bool MoveOver(const fs::path& temp, const fs::path& target) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        return false;
    }
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// An advisory lock on the folder that holds the file; none when the folder cannot be opened.
FileChangeLock::FileChangeLock(const fs::path& file)
    : m_handle(::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    while (m_handle >= 0 && !m_held) {
        m_held = ::flock(Descriptor(m_handle), LOCK_EX) == 0;
        if (!m_held && errno != EINTR) {
            break;
        }
    }
}

FileChangeLock::~FileChangeLock() {
    if (m_handle >= 0) {
        ::close(Descriptor(m_handle));
    }
}

unsigned long ProcessNumber() {
    return static_cast<unsigned long>(::getpid());
}

fs::path ProgramPath() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}

}  // namespace quorvin::platform
