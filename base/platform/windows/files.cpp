// Whole files on Windows.
#include "base/platform/files.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

namespace quorvin::platform {
namespace {

namespace fs = std::filesystem;

// Attempts at a temporary name that nobody holds yet.
constexpr int kTempNameAttempts = 100;

// Owns a kernel handle and closes it when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() { Close(); }
    Handle(Handle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return m_handle; }
    bool Valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    // Closes now; false when the close reports an error.
    bool Close() {
        const HANDLE handle = m_handle;
        m_handle = nullptr;
        return handle == nullptr || handle == INVALID_HANDLE_VALUE || ::CloseHandle(handle);
    }

private:
    HANDLE m_handle;
};

bool IsMissingError(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool ReadAll(HANDLE file, std::string& bytes) {
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        bytes.append(buffer, got);
    }
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD put = 0;
        if (!::WriteFile(file, bytes.data(), piece, &put, nullptr) || put == 0) {
            return false;
        }
        bytes.remove_prefix(put);
    }
    return true;
}

fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(L".");
}

// Temporary files beside `target` are named ".<name>.<pid>.<n>.tmp".
std::wstring TempPrefix(const fs::path& target) {
    return L"." + target.filename().wstring() + L".";
}
constexpr std::wstring_view kTempSuffix = L".tmp";

// A new file beside `target` (same folder, so that the move stays on one volume), made with
// CREATE_NEW so that it is ours alone.
std::optional<fs::path> CreateTempBeside(const fs::path& target, HANDLE& file) {
    static std::atomic<unsigned> counter{0};
    const std::wstring stem = TempPrefix(target) + std::to_wstring(::GetCurrentProcessId());
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        fs::path temp = FolderOf(target) / (stem + L"." + std::to_wstring(counter++) + L".tmp");
        file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return temp;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The lock's name: one per file, whatever the spelling of its path (case, "." and "..").
std::wstring LockName(const fs::path& file) {
    std::error_code error;
    std::wstring full = fs::weakly_canonical(fs::absolute(file, error), error).wstring();
    if (!full.empty()) {
        ::CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    }
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const wchar_t c : full) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    }
    wchar_t name[64];
    ::swprintf(name, 64, L"Local\\Quorvin.FileUpdate.%016llx",
               static_cast<unsigned long long>(hash));
    return name;
}

// Every change of a file holds a named mutex for it: the file itself is replaced by each
// change, so it cannot carry the lock. A mutex left by a process that died is taken over.
class FileLock {
public:
    explicit FileLock(const fs::path& file)
        : m_mutex(::CreateMutexW(nullptr, FALSE, LockName(file).c_str())) {
        if (m_mutex.Valid()) {
            const DWORD waited = ::WaitForSingleObject(m_mutex.get(), INFINITE);
            m_held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        }
    }
    ~FileLock() {
        if (m_held) {
            ::ReleaseMutex(m_mutex.get());
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return m_held; }

private:
    Handle m_mutex;
    bool m_held = false;
};

// Removes the temporary files of changes that were cut short (a kill, a power cut). Called
// under the lock, so no change that is still running owns one of them.
void RemoveLeftovers(const fs::path& target) {
    const std::wstring prefix = TempPrefix(target);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(FolderOf(target), error)) {
        const std::wstring name = entry.path().filename().wstring();
        if (name.starts_with(prefix) && name.ends_with(kTempSuffix) &&
            entry.is_regular_file(error)) {
            fs::remove(entry.path(), error);
        }
    }
}

// Whether attributes are those of a file: not a folder, not a device.
bool IsPlainFile(DWORD attributes) {
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// Opens an existing `file` that is a file on a disk (not a pipe, not a character device).
Handle OpenDiskFile(const fs::path& file, DWORD access, DWORD sharing) {
    Handle opened(::CreateFileW(file.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (opened.Valid() && ::GetFileType(opened.get()) != FILE_TYPE_DISK) {
        opened.Close();
    }
    return opened;
}

// Whether an existing `file`, with these attributes, may be changed: a file on a disk, without
// the read-only attribute, whose access control list lets this user open it for writing.
bool MayChange(const fs::path& file, DWORD attributes) {
    if (!IsPlainFile(attributes) || (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return false;
    }
    const Handle probe(::CreateFileW(file.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.Valid()) {
        return ::GetLastError() != ERROR_ACCESS_DENIED;
    }
    return ::GetFileType(probe.get()) == FILE_TYPE_DISK;
}

// Writes `bytes` over `file` itself, for a folder where no new file may be made: from its
// start, flushed, then cut to the new length. A write cut short can leave a short file.
bool RewriteInPlace(const fs::path& file, std::string_view bytes) {
    Handle out = OpenDiskFile(file, GENERIC_WRITE, FILE_SHARE_READ);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(bytes.size());
    const bool ok = out.Valid() && WriteAll(out.get(), bytes) && ::FlushFileBuffers(out.get()) &&
                    ::SetFilePointerEx(out.get(), end, nullptr, FILE_BEGIN) &&
                    ::SetEndOfFile(out.get()) && ::FlushFileBuffers(out.get());
    return out.Close() && ok;
}

// The replacement keeps the attributes of the file it replaces (hidden, say).
void KeepAttributes(const fs::path& temp, const fs::path& target) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::SetFileAttributesW(temp.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
}

// Writes `bytes` to a temporary file beside `file`, flushes it to the disk and moves it over
// `file` with write-through. On any failure the temporary file is removed and `file` is left
// as it was. Where the folder refuses a new file, an existing `file` is rewritten in place
// instead.
bool Replace(const fs::path& file, bool exists, std::string_view bytes) {
    HANDLE rawFile = INVALID_HANDLE_VALUE;
    const std::optional<fs::path> temp = CreateTempBeside(file, rawFile);
    if (!temp) {
        const bool folderRefused = ::GetLastError() == ERROR_ACCESS_DENIED;
        return folderRefused && exists && RewriteInPlace(file, bytes);
    }
    Handle out(rawFile);
    bool ok = WriteAll(out.get(), bytes) && ::FlushFileBuffers(out.get());
    ok = out.Close() && ok;
    if (ok) {
        KeepAttributes(*temp, file);
        ok = ::MoveFileExW(temp->c_str(), file.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (!ok) {
        ::DeleteFileW(temp->c_str());
    }
    return ok;
}

}  // namespace

FileContents ReadWholeFile(const fs::path& file) {
    using Outcome = FileContents::Outcome;
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return {IsMissingError(::GetLastError()) ? Outcome::Missing : Outcome::Failed};
    }
    if (!IsPlainFile(attributes)) {
        return {Outcome::Failed};  // never opened for reading
    }
    const Handle in =
        OpenDiskFile(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (!in.Valid()) {
        return {IsMissingError(::GetLastError()) ? Outcome::Missing : Outcome::Failed};
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(in.get(), &size)) {
        return {Outcome::Failed};
    }
    FileContents contents{Outcome::Read};
    try {
        contents.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
        if (!ReadAll(in.get(), contents.bytes)) {
            return {Outcome::Failed};
        }
    } catch (const std::bad_alloc&) {
        return {Outcome::Failed};
    } catch (const std::length_error&) {
        return {Outcome::Failed};
    }
    return contents;
}

bool UpdateFile(const fs::path& file,
                const std::function<std::string(const FileContents& old)>& change) {
    const FileLock lock(file);
    if (!lock.Held()) {
        return false;
    }
    RemoveLeftovers(file);
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists ? !MayChange(file, attributes) : !IsMissingError(::GetLastError())) {
        return false;
    }
    const FileContents old = ReadWholeFile(file);
    if (old.outcome == FileContents::Outcome::Failed) {
        return false;
    }
    return Replace(file, exists, change(old));
}

fs::path ProgramPath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return fs::path(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace quorvin::platform
