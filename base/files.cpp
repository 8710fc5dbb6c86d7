// Reading a whole file, and changing one under a lock by way of a temporary file, written once
// over the system's file calls (base/platform/file_primitives.h). What they promise is said in
// base/platform/files.h.
#include <atomic>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "base/platform/file_primitives.h"
#include "base/platform/files.h"

namespace quorvin::platform {
namespace {

namespace fs = std::filesystem;

// Attempts at a temporary name that nobody holds yet.
constexpr int kTempNameAttempts = 100;

// Temporary files beside `target` are named ".<name>.<process>.<n>.tmp".
fs::path TempPrefix(const fs::path& target) {
    fs::path prefix = ".";
    prefix += target.filename();
    prefix += ".";
    return prefix;
}
const fs::path kTempSuffix = ".tmp";

// A new file beside `target` (in its folder, so that the move stays on one file system), ours
// alone, opened in `file`: its path, or nothing when none could be made (`file` tells why).
std::optional<fs::path> CreateTempBeside(const fs::path& target, std::optional<OpenFile>& file) {
    static std::atomic<unsigned> counter{0};
    fs::path stem = TempPrefix(target);
    stem += std::to_string(ProcessNumber());
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        fs::path name = stem;
        name += "." + std::to_string(counter++);
        name += kTempSuffix;
        const fs::path temp = FolderOf(target) / name;
        file.emplace(temp, OpenFile::Mode::CreateNew);
        if (file->Valid()) {
            return temp;
        }
        if (file->Failure() != FileFailure::Exists) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Removes the temporary files of changes that were cut short (a kill, a power cut). Called
// under the lock, so no change that is still running owns one of them.
void RemoveLeftovers(const fs::path& target) {
    const fs::path::string_type prefix = TempPrefix(target).native();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(FolderOf(target), error)) {
        const fs::path::string_type name = entry.path().filename().native();
        if (name.starts_with(prefix) && name.ends_with(kTempSuffix.native()) &&
            entry.is_regular_file(error)) {
            fs::remove(entry.path(), error);
        }
    }
}

// Writes `bytes` over `file` itself, for a folder where no new file may be made: from its
// start, flushed, then cut to the new length. A write cut short can leave a short file.
bool RewriteInPlace(const fs::path& file, std::string_view bytes) {
    OpenFile out(file, OpenFile::Mode::Write);
    const bool ok =
        out.Valid() && out.WriteAll(bytes) && out.Flush() && out.CutAt(bytes.size()) && out.Flush();
    return out.Close() && ok;
}

// Writes `bytes` to a temporary file beside `file`, flushes it to the disk and moves it over
// `file`. On any failure the temporary file is removed and `file` is left as it was. Where the
// folder refuses a new file, an existing `file` is rewritten in place instead.
bool Replace(const fs::path& file, bool exists, std::string_view bytes) {
    std::optional<OpenFile> out;
    const std::optional<fs::path> temp = CreateTempBeside(file, out);
    if (!temp) {
        const bool folderRefused = out && out->Failure() == FileFailure::Refused;
        return folderRefused && exists && RewriteInPlace(file, bytes);
    }
    out->TakeAttributesOf(file);
    bool ok = out->WriteAll(bytes) && out->Flush();
    ok = out->Close() && ok;
    ok = ok && MoveOver(*temp, file);
    if (!ok) {
        std::error_code error;
        fs::remove(*temp, error);
    }
    return ok;
}

}  // namespace

FileContents ReadWholeFile(const fs::path& file) {
    using Outcome = FileContents::Outcome;
    switch (KindOf(file)) {
        case PathKind::Missing:
            return {Outcome::Missing};
        case PathKind::NotAFile:  // never opened: a FIFO would block, a device could act
        case PathKind::Unknown:
            return {Outcome::Failed};
        case PathKind::File:
            break;
    }
    OpenFile in(file, OpenFile::Mode::Read);
    const std::optional<std::uint64_t> size = in.Size();
    if (!in.Valid() || !size) {
        return {in.Failure() == FileFailure::Missing ? Outcome::Missing : Outcome::Failed};
    }
    FileContents contents{Outcome::Read};
    try {
        contents.bytes.reserve(static_cast<std::size_t>(*size));
        if (!in.ReadAll(contents.bytes)) {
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
    const FileChangeLock lock(file);
    if (!lock.Held()) {
        return false;
    }
    RemoveLeftovers(file);
    const ChangeState state = StateForChange(file);
    if (state == ChangeState::Refused) {
        return false;
    }
    const FileContents old = ReadWholeFile(file);
    if (old.outcome == FileContents::Outcome::Failed) {
        return false;
    }
    return Replace(file, state == ChangeState::Existing, change(old));
}

}  // namespace quorvin::platform
