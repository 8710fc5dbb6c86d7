// The inputs kept in config.ini: the first save makes the folders the file is to live in.
#include "form/saved_inputs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "settings/settings_file.h"
#include "tests/support/temporary_folder.h"

namespace quorvin::form {
namespace {

namespace fs = std::filesystem;

// Each test works below its own temporary folder: it saves the inputs to a config.ini there, then
// checks the folders made and the values read back, or the error thrown. m_root is initialised
// from m_folder, so m_folder has to be declared first.
class SavedInputsTest : public ::testing::Test {
protected:
    testing::TemporaryFolder m_folder;
    const fs::path& m_root = m_folder.Path();
};

TEST_F(SavedInputsTest, TheFirstSaveMakesTheMissingFoldersForThisUserAlone) {
    // Only home exists beforehand, so the save has to make both .config and quorvin.
    fs::create_directories(m_root / "home");
    const fs::path config = m_root / "home/.config/quorvin/config.ini";
    WriteInputs(config, " A12345 ", "123456\t");
    for (const fs::path& folder : {m_root / "home/.config", m_root / "home/.config/quorvin"}) {
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    }
    const SavedInputs saved = ReadInputs(config);
    EXPECT_EQ(saved.plate, "A12345");
    EXPECT_EQ(saved.engine, "123456");
}

TEST_F(SavedInputsTest, AFolderThatCannotBeMadeFailsTheSave) {
    // A regular file takes the name home, so no folder can be made beneath it.
    std::ofstream(m_root / "home").put('\n');
    const fs::path config = m_root / "home/.config/quorvin/config.ini";
    EXPECT_THROW(WriteInputs(config, "A12345", "123456"), SettingsError);
}

}  // namespace
}  // namespace quorvin::form
