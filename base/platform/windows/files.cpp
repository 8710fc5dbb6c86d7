// Files on Windows: the calls that base/files.cpp is written over, and the program's own path.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string_view>

#include "base/platform/file_primitives.h"
#include "base/platform/files.h"

namespace quorvin::platform {
namespace {

namespace fs = std::filesystem;

HANDLE Handle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Both values are tested because CreateFileW reports failure with INVALID_HANDLE_VALUE and
// CreateMutexW with null.
bool IsValid(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool IsMissingError(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

FileFailure FailureOf(DWORD error) {
    if (IsMissingError(error)) {
        return FileFailure::Missing;
    }
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
        return FileFailure::Exists;
    }
    return error == ERROR_ACCESS_DENIED ? FileFailure::Refused : FileFailure::Other;
}

// Whether attributes are those of a file: not a folder, not a device.
bool IsPlainFile(DWORD attributes) {
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// Opens an existing `file` that is a file on a disk (not a pipe, not a character device).
HANDLE OpenDiskFile(const fs::path& file, DWORD access, DWORD sharing) {
    const HANDLE opened = ::CreateFileW(file.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    // The error is set after CloseHandle, which could change it, so that OpenFile's constructor
    // finds ERROR_INVALID_HANDLE and reports the failure as Other.
    if (IsValid(opened) && ::GetFileType(opened) != FILE_TYPE_DISK) {
        ::CloseHandle(opened);
        ::SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    return opened;
}

HANDLE Open(const fs::path& path, OpenFile::Mode mode) {
    switch (mode) {
        case OpenFile::Mode::Read:
            // Sharing everything lets others write, rename or delete the file while it is being
            // read.
            return OpenDiskFile(path, GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        case OpenFile::Mode::Write:
            // Others may still read, but a second writer is kept out while this handle is open.
            return OpenDiskFile(path, GENERIC_WRITE, FILE_SHARE_READ);
        case OpenFile::Mode::CreateNew:
            // CREATE_NEW makes the existence check and the creation one step: if the file is
            // already there the open fails, and FailureOf turns that into Exists.
            return ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    return INVALID_HANDLE_VALUE;
}

// The lock's name: one per file, whatever the spelling of its path (case, "." and "..").
std::wstring LockName(const fs::path& file) {
    std::error_code error;
    // weakly_canonical also accepts a file that does not exist yet. When the path cannot be
    // resolved the result is empty, and all such files share one lock name.
    std::wstring full = fs::weakly_canonical(fs::absolute(file, error), error).wstring();
    if (!full.empty()) {
        ::CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    }
    // A hash gives a name of fixed length without the path's backslashes, which a mutex name may
    // not hold after its prefix. Two paths with the same hash would merely wait for each other.
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const wchar_t c : full) {
        // Whole UTF-16 units are mixed in, not single bytes, so a bytewise FNV-1a gives another
        // number. Processes that are to exclude each other must compute the name in exactly this
        // way.
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    }
    wchar_t name[64];
    ::swprintf(name, 64, L"Local\\Quorvin.FileUpdate.%016llx",
               static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

PathKind KindOf(const fs::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return IsMissingError(::GetLastError()) ? PathKind::Missing : PathKind::Unknown;
    }
    return IsPlainFile(attributes) ? PathKind::File : PathKind::NotAFile;
}

// A file on a disk, without the read-only attribute, whose access control list lets this user
// open it for writing.
ChangeState StateForChange(const fs::path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A missing folder counts as New too, since IsMissingError covers ERROR_PATH_NOT_FOUND;
        // nothing here checks that the file could be created.
        return IsMissingError(::GetLastError()) ? ChangeState::New : ChangeState::Refused;
    }
    if (!IsPlainFile(attributes) || (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return ChangeState::Refused;
    }
    // Only an actual open shows what the access control list allows. OPEN_EXISTING leaves the
    // contents alone, and full sharing keeps the probe from shutting out others.
    const HANDLE probe = ::CreateFileW(file.c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a denied access means Refused. Another error, such as a sharing violation while some
    // program holds the file, says nothing against the user's rights, so the file is Existing.
    if (!IsValid(probe)) {
        return ::GetLastError() == ERROR_ACCESS_DENIED ? ChangeState::Refused
                                                       : ChangeState::Existing;
    }
    const bool onDisk = ::GetFileType(probe) == FILE_TYPE_DISK;
    ::CloseHandle(probe);
    return onDisk ? ChangeState::Existing : ChangeState::Refused;
}

OpenFile::OpenFile(const fs::path& path, Mode mode)
    : m_handle(reinterpret_cast<std::intptr_t>(Open(path, mode))) {
    // The error must be read before any other system call can replace it.
    if (!Valid()) {
        m_failure = FailureOf(::GetLastError());
    }
}

OpenFile::~OpenFile() {
    Close();
}

bool OpenFile::Valid() const {
    return IsValid(Handle(m_handle));
}

std::optional<std::uint64_t> OpenFile::Size() const {
    LARGE_INTEGER size{};
    if (!Valid() || !::GetFileSizeEx(Handle(m_handle), &size)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

// Reads from the handle's current position and appends to bytes, so earlier contents stay. After a
// failure, bytes keeps what was read up to then.
bool OpenFile::ReadAll(std::string& bytes) {
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(Handle(m_handle), buffer, sizeof buffer, &got, nullptr)) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        bytes.append(buffer, got);
    }
}

bool OpenFile::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, and a plain cast would turn 4 GiB into 0. In pieces of
        // at most 1 GiB, 2.5 GiB goes out as 1, 1 and 0.5 when each write is complete.
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD put = 0;
        // A write that succeeds with 0 bytes counts as a failure; otherwise the loop would never
        // end.
        if (!::WriteFile(Handle(m_handle), bytes.data(), piece, &put, nullptr) || put == 0) {
            return false;
        }
        bytes.remove_prefix(put);
    }
    return true;
}

bool OpenFile::Flush() {
    return ::FlushFileBuffers(Handle(m_handle));
}

// The file pointer stays at the new end, so a WriteAll that follows continues from there. A size
// beyond the present end lengthens the file.
bool OpenFile::CutAt(std::uint64_t size) {
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFilePointerEx(Handle(m_handle), end, nullptr, FILE_BEGIN) &&
           ::SetEndOfFile(Handle(m_handle));
}

// The attributes go by the handle, whose write access includes them.
void OpenFile::TakeAttributesOf(const fs::path& target) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return;
    }
    FILE_BASIC_INFO info{};  // times of 0 are left as they are
    // Read-only is dropped because MoveOver could not replace a file that has it. NORMAL keeps the
    // value from being 0, which would mean no change: a target with READONLY alone (0x01) gives
    // 0x80.
    info.FileAttributes = (attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) | FILE_ATTRIBUTE_NORMAL;
    ::SetFileInformationByHandle(Handle(m_handle), FileBasicInfo, &info, sizeof info);
}

// The handle is forgotten before it is closed, so a second call, or the destructor after an
// explicit Close, does nothing and returns true. The destructor drops the result, so a caller who
// needs it must call Close itself.
bool OpenFile::Close() {
    const HANDLE handle = Handle(m_handle);
    m_handle = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
    return !IsValid(handle) || ::CloseHandle(handle);
}

// The move goes through to the disk before it returns.
bool MoveOver(const fs::path& temp, const fs::path& target) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails, so temp must be on the
    // target's volume.
    return ::MoveFileExW(temp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// A named mutex for the file; one left by a process that died is taken over.
FileChangeLock::FileChangeLock(const fs::path& file)
    : m_handle(
          reinterpret_cast<std::intptr_t>(::CreateMutexW(nullptr, FALSE, LockName(file).c_str()))) {
    if (IsValid(Handle(m_handle))) {
        // The wait has no time limit. An abandoned mutex is owned just like a free one, but its
        // last holder may have stopped in the middle of a change.
        const DWORD waited = ::WaitForSingleObject(Handle(m_handle), INFINITE);
        m_held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
}

FileChangeLock::~FileChangeLock() {
    // A mutex belongs to the thread that waited for it, so the lock must be destroyed on the
    // thread that built it.
    if (m_held) {
        ::ReleaseMutex(Handle(m_handle));
    }
    if (IsValid(Handle(m_handle))) {
        ::CloseHandle(Handle(m_handle));
    }
}

unsigned long ProcessNumber() {
    return ::GetCurrentProcessId();
}

fs::path ProgramPath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A path that does not fit is cut and the buffer's size is returned, so only a smaller
        // length proves it whole. The buffer grows from 260 to 520, then 1040 characters, until it
        // fits.
        if (length < buffer.size()) {
            buffer.resize(length);
            return fs::path(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace quorvin::platform
