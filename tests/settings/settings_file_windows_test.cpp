// The settings file on Windows: the read-only attribute, a device, and folders named in Chinese.
#include <windows.h>

#include "tests/settings/settings_fixture.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::SettingsFileTest;
using testing::WriteBytes;

TEST_F(SettingsFileTest, ReadOnlyFileIsRefusedAndKept) {
    const std::string old = "[Car]\r\nCarCode=old\r\n";
    WriteBytes(File(), old);
    ASSERT_TRUE(::SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_READONLY));
    ExpectUnableToWrite(File(), PathToUtf8(File()));
    EXPECT_EQ(ReadBytes(File()), old);
    EXPECT_NE(::GetFileAttributesW(File().c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    ::SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"config.ini"});
}

// A device in config.ini's place (here the null device, which would swallow the inputs without
// a word) is never read from and refuses the write.
TEST_F(SettingsFileTest, ADeviceReadsAsNothingAndRefusesTheWrite) {
    const fs::path device = L"\\\\.\\NUL";
    EXPECT_EQ(ReadSetting(device, "car", "CarCode"), "");
    ExpectUnableToWrite(device, PathToUtf8(device));
}

TEST_F(SettingsFileTest, FolderNamedInChineseIsReadWrittenAndNamedInTheError) {
    const fs::path folder = m_folder / Utf8ToPath("违章 查询");
    ASSERT_TRUE(fs::create_directory(folder));
    WriteSetting(folder / "config.ini", "Car", "CarCode", "京A12345");
    EXPECT_EQ(ReadSetting(folder / "config.ini", "car", "CarCode"), "京A12345");
    const fs::path missing = folder / Utf8ToPath("缺少") / "config.ini";
    ExpectUnableToWrite(missing, PathToUtf8(missing));
    EXPECT_NE(PathToUtf8(missing).find("违章 查询"), std::string::npos);
}

TEST_F(SettingsFileTest, HiddenAttributeIsKept) {
    WriteBytes(File(), "[Car]\r\nCarCode=old\r\n");
    ASSERT_TRUE(::SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_HIDDEN));
    WriteSetting(File(), "Car", "CarCode", "A1");
    EXPECT_NE(::GetFileAttributesW(File().c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(ReadBytes(File()), "[Car]\r\nCarCode=A1\r\n");
}

}  // namespace
}  // namespace quorvin
