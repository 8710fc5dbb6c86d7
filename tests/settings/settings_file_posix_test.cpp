// The settings file on POSIX: permission bits, symbolic links, a write cut short by the disk.
#include <signal.h>
#include <sys/resource.h>

#include "settings_fixture.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::SettingsFileTest;
using testing::WriteBytes;

TEST_F(SettingsFileTest, ReplacementKeepsPermissionBits) {
    WriteBytes(File(), "[Car]\nCarCode=old\n");
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteSetting(File(), "Car", "CarCode", "A1");
    EXPECT_EQ(fs::status(File()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(SettingsFileTest, WriteThroughSymbolicLinkKeepsTheLink) {
    WriteBytes(m_folder / "real.ini", "[Car]\nCarCode=old\n");
    fs::create_symlink("real.ini", File());
    WriteSetting(File(), "Car", "CarCode", "A1");
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(ReadBytes(m_folder / "real.ini"), "[Car]\nCarCode=A1\n");
}

TEST_F(SettingsFileTest, FailedWriteLeavesTheOldFileByteForByte) {
    const std::string old = "; kept\r\n[Car]\r\nCarCode=old\r\n";
    WriteBytes(File(), old);
    // A file size limit makes the temporary file's write fail part way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    ExpectUnableToWrite(File(), File().string());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(ReadBytes(File()), old);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"config.ini"});
}

}  // namespace
}  // namespace quorvin
