// The settings file on POSIX: permission bits, symbolic links, what is not a regular file, a
// write cut short by the disk.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>

#include "tests/settings/settings_fixture.h"
#include "tests/support/case_name.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadBytes;
using testing::SettingsFileTest;
using testing::WriteBytes;

// --- Anything but a regular file at config.ini's path -----------------------------------------

// Makes a thing at `path`; false when this user may not make it. `kept` holds what must be
// released once the test is done with it (the socket's descriptor).
struct OtherKind {
    const char* name;
    std::function<bool(const fs::path& path, int& kept)> make;
    fs::file_type type;
};

void PrintTo(const OtherKind& kind, std::ostream* out) {
    *out << kind.name;
}

bool MakeSocket(const fs::path& path, int& kept) {
    kept = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return kept >= 0 && ::bind(kept, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

const OtherKind kOtherKinds[] = {
    {"fifo", [](const fs::path& path, int&) { return ::mkfifo(path.c_str(), 0666) == 0; },
     fs::file_type::fifo},
    {"folder", [](const fs::path& path, int&) { return fs::create_directory(path); },
     fs::file_type::directory},
    {"socket", MakeSocket, fs::file_type::socket},
    // The null device: writing to it would lose the inputs without a word.
    {"character_device",
     [](const fs::path& path, int&) {
         return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
     },
     fs::file_type::character},
};

class NotARegularFile : public SettingsFileTest, public ::testing::WithParamInterface<OtherKind> {
protected:
    ~NotARegularFile() override {
        if (m_kept >= 0) {
            ::close(m_kept);
        }
    }
    int m_kept = -1;
};

// Never opened for reading, so it cannot hold the program's start: read as an unreadable file
// (nothing, no error) at once, and a write is refused, leaving it as it was.
TEST_P(NotARegularFile, ReadsAsUnreadableAtOnceAndRefusesTheWrite) {
    if (!GetParam().make(File(), m_kept)) {
        GTEST_SKIP() << "this user may not make a " << GetParam().name;
    }
    auto read =
        std::async(std::launch::async, [this] { return ReadSetting(File(), "car", "CarCode"); });
    if (read.wait_for(1s) != std::future_status::ready) {
        // Held in a blocking open: a writer that comes and goes releases it.
        ::close(::open(File().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        ADD_FAILURE() << "reading did not end within 1 s";
    }
    EXPECT_EQ(read.get(), "");
    ExpectUnableToWrite(File(), File().string());
    EXPECT_EQ(fs::symlink_status(File()).type(), GetParam().type);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"config.ini"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFile, ::testing::ValuesIn(kOtherKinds),
                         testing::CaseName());

// --- Permission bits and links -----------------------------------------------------------------

// No write bit at all marks a file read-only for everyone, as the read-only attribute does on
// Windows: refused even for root, whom the system's own check would let through.
TEST_F(SettingsFileTest, AFileWithoutAnyWriteBitIsRefusedForEveryUser) {
    const std::string old = "[Car]\r\nCarCode=old\r\n";
    WriteBytes(File(), old);
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ExpectUnableToWrite(File(), File().string());
    EXPECT_EQ(ReadBytes(File()), old);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"config.ini"});
}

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

TEST_F(SettingsFileTest, WriteThroughADanglingLinkMakesItsTargetAndKeepsTheLink) {
    fs::create_directory(m_folder / "data");
    fs::create_symlink(fs::path("data") / "real.ini", File());
    WriteSetting(File(), "Car", "CarCode", "A1");
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(ReadBytes(m_folder / "data" / "real.ini"), "[Car]\r\nCarCode=A1\r\n");
    EXPECT_EQ(ReadSetting(File(), "car", "CarCode"), "A1");
}

// A link into a folder that is not there yet: the folders are made, for this user alone, then
// the target; the link stays a link.
TEST_F(SettingsFileTest, WriteThroughALinkIntoAMissingFolderMakesTheFolderAndTheTarget) {
    fs::create_symlink(fs::path("data") / "inner" / "real.ini", File());
    WriteSetting(File(), "Car", "CarCode", "A1");
    EXPECT_TRUE(fs::is_symlink(File()));
    for (const fs::path& folder : {m_folder / "data", m_folder / "data" / "inner"}) {
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    }
    EXPECT_EQ(ReadBytes(m_folder / "data" / "inner" / "real.ini"), "[Car]\r\nCarCode=A1\r\n");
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
