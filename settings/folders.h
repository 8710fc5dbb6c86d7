// The folders config.ini is to live in, made when they are missing.
#pragma once

#include <filesystem>

namespace quorvin {

// Makes `folder` and those above it that are missing, each readable and writable by this user
// alone. Failures are left to the write that follows, which reports them.
void MakeFolders(const std::filesystem::path& folder);

}  // namespace quorvin
