// Folders that belong to the user running the program.
#pragma once

#include <filesystem>

namespace quorvin::platform {

// The folder where this user's programs keep their settings, each in a folder of its own
// inside it; it need not exist yet. Empty when the system names none.
std::filesystem::path UserConfigFolder();

}  // namespace quorvin::platform
