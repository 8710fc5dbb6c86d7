// Whole files on the system's file interface: read one, replace one atomically, and find the
// running program.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

FileContents ReadWholeFile(const std::filesystem::path& file);

// Writes `bytes` to a new file beside `file`, flushes it to the disk and puts it in the place of
// `file` in one step, keeping the permission bits of the file it replaces. False when the
// system refuses any step; `file` is then left as it was and nothing is left behind.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// The full path of the running program's executable.
std::filesystem::path ProgramPath();

}  // namespace quorvin::platform
