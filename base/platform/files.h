// Whole files on the system's file interface: read one, change one under a lock, and find the
// running program. Reading and changing are written once, in base/files.cpp, over the calls of
// base/platform/file_primitives.h; the program's path is each system's own.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace quorvin::platform {

struct FileContents {
    enum class Outcome {
        Read,     // `bytes` holds the whole file
        Missing,  // there is no such file
        Failed,   // it cannot be read, is no regular file, or does not fit in memory
    };
    Outcome outcome = Outcome::Missing;
    std::string bytes{};
};

// Anything but a regular file (a FIFO, a device, a socket, a folder) is Failed without being
// opened for reading, so that nothing can hold the call.
FileContents ReadWholeFile(const std::filesystem::path& file);

// Reads `file`, hands what it read (Read or Missing) to `change` and puts the bytes `change`
// returns in its place, all under a lock that every process changing `file` this way takes, so
// that no two changes interleave. The new bytes go to a new file beside `file`, are flushed to
// the disk and take `file`'s place in one step, keeping its permission bits: a reader sees the
// old file or the new one, never a mix, whatever happens. Leftovers of earlier changes that were
// cut short are removed first. Where the folder refuses a new file but `file` exists and may be
// written, `file` itself is rewritten (from its start, flushed, cut to the new length): a
// rewrite cut short can then leave a short file. False, with `file` left as it was and nothing
// left behind, when the system refuses any step, when `file` cannot be read, is no regular file
// or is read-only (no write permission bit at all, or the read-only attribute: refused for every
// user, root included), or when this user may not write it. An exception from `change` leaves
// `file` as it was and goes on to the caller.
bool UpdateFile(const std::filesystem::path& file,
                const std::function<std::string(const FileContents& old)>& change);

// The full path of the running program's executable.
std::filesystem::path ProgramPath();

}  // namespace quorvin::platform
