// The system's file calls that reading and changing whole files (base/files.cpp) are written
// over: each takes one step, and does on every system what it says here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvin::platform {

// The folder that holds `file`.
inline std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// What is at a path, looked at without opening anything.
enum class PathKind {
    Missing,   // nothing: no such file, or (POSIX) a part of the path is no folder
    File,      // a regular file (Windows: a file on a disk, neither a folder nor a device)
    NotAFile,  // a folder, a FIFO, a device, a socket
    Unknown,   // it cannot be looked at
};
PathKind KindOf(const std::filesystem::path& path);

// Whether `file` may be changed.
enum class ChangeState {
    New,       // there is no such file yet
    Existing,  // a regular file with a write permission bit (Windows: without the read-only
               // attribute) that this user may write
    Refused,   // anything else: read-only for everyone, not this user's to write, no regular
               // file, or it cannot be looked at
};
ChangeState StateForChange(const std::filesystem::path& file);

// Why a file could not be opened.
enum class FileFailure { None, Missing, Exists, Refused, Other };

// An open file, closed when it goes.
class OpenFile {
public:
    enum class Mode {
        Read,       // an existing regular file, opened without ever blocking (a FIFO swapped in
                    // would otherwise hold the open) and kept only when it is a regular file
        Write,      // the same, to be written from its start
        CreateNew,  // a new file that is ours alone: Exists when there is one by that name
    };
    OpenFile(const std::filesystem::path& path, Mode mode);
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool Valid() const;
    // Why it could not be opened; None once it is open.
    FileFailure Failure() const { return m_failure; }

    std::optional<std::uint64_t> Size() const;
    // Appends what is left to read to `bytes`.
    bool ReadAll(std::string& bytes);
    bool WriteAll(std::string_view bytes);
    // Puts what was written on the disk.
    bool Flush();
    // Cuts the file to `size` bytes.
    bool CutAt(std::uint64_t size);
    // Gives this file what `target` keeps beside its bytes, where `target` is a file: its
    // permission bits (POSIX), or its attributes but the read-only one (Windows: hidden, say).
    void TakeAttributesOf(const std::filesystem::path& target);
    // Closes now; false when the close reports an error (a delayed write error, say).
    bool Close();

private:
    std::intptr_t m_handle;
    FileFailure m_failure = FileFailure::None;
};

// Puts the file `temp` in `target`'s place in one step, so that a reader sees the one or the
// other, and makes the move itself last on the disk. False, with both left as they were, when
// the system refuses.
bool MoveOver(const std::filesystem::path& temp, const std::filesystem::path& target);

// The lock that every change of `file` holds, in every process: the file itself is replaced by
// each change, so it cannot carry the lock.
class FileChangeLock {
public:
    explicit FileChangeLock(const std::filesystem::path& file);
    ~FileChangeLock();
    FileChangeLock(const FileChangeLock&) = delete;
    FileChangeLock& operator=(const FileChangeLock&) = delete;

    bool Held() const { return m_held; }

private:
    std::intptr_t m_handle;
    bool m_held = false;
};

// The running process's number, which its temporary files' names carry.
unsigned long ProcessNumber();

}  // namespace quorvin::platform
