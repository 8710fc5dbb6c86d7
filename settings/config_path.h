// Where config.ini lives for a program.
#pragma once

#include <filesystem>
#include <optional>

namespace quorvin {

// Where config.ini lives for the program at `programPath`: beside it (a portable folder, a build
// folder), except for a program installed into a file-system tree (by an install or a package:
// it sits in a "bin" folder beside a "share/quorvin" folder), which keeps it in the user's
// configuration folder, in a "quorvin" folder of its own. Only the tree counts, never who may
// write where. An installed program whose user has no configuration folder keeps it beside
// itself too.
std::filesystem::path ConfigPath(const std::filesystem::path& programPath);

// The root of the file-system tree the program at `programPath` is installed in (the folder
// that holds its "bin" and "share/quorvin" folders); nothing for a program that is not.
std::optional<std::filesystem::path> InstalledTreeOf(const std::filesystem::path& programPath);

}  // namespace quorvin
