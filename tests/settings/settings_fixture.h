// What the settings file's tests share: a folder of their own for each test, removed
// afterwards, and whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "base/path_text.h"
#include "settings/settings_file.h"
#include "tests/support/temporary_folder.h"

namespace quorvin::testing {

// Binary mode keeps Windows from turning LF into CR LF, which would spoil the byte comparisons. A
// failed ASSERT leaves only this helper; the calling test goes on.
inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << PathToUtf8(file);
}

// A missing file gives an empty string, the same as an empty file.
inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SettingsFileTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return m_folder / "config.ini"; }

    // Names are collected in a set because directory iteration has no fixed order.
    std::set<std::string> FolderEntries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            names.insert(PathToUtf8(entry.path().filename()));
        }
        return names;
    }

    // Only SettingsError is caught; any other exception escapes and fails the test.
    void ExpectUnableToWrite(const std::filesystem::path& file,
                             const std::string& shownPath) const {
        try {
            WriteSetting(file, "Car", "CarCode", "A12345");
            ADD_FAILURE() << "the write was not refused";
        } catch (const SettingsError& error) {
            EXPECT_EQ(std::string(error.what()), "Unable to write to " + shownPath);
        }
    }

    // Has to stay above m_folder: members are initialised in order of declaration, and m_folder is
    // bound to this object's path.
    TemporaryFolder m_temporary;
    const std::filesystem::path& m_folder = m_temporary.Path();
};

}  // namespace quorvin::testing
