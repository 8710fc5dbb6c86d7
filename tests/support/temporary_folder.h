// A new, empty folder under the system's temporary folder for one test, removed with everything
// in it when the object goes.
#pragma once

#include <filesystem>

namespace quorvin::testing {

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace quorvin::testing
