// config.ini among processes: two programs writing at once, a program killed while writing, a
// file this user may not write, and the leftovers of writes that were cut short.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "settings/settings_file.h"
#include "tests/support/temporary_folder.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs `body` in a child process; its exit status is 0 when it returned normally.
template <typename Body>
pid_t Fork(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 0;
        try {
            body();
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The pair stored in the file: both values carry the same tag when they were written together.
// Both are read from one copy of the file, taken at once, as writers may replace it any time.
void ExpectWholePair(const fs::path& file) {
    const fs::path snapshot = fs::path(file).replace_extension(".snapshot");
    {
        std::ifstream in(file, std::ios::binary);
        std::ofstream(snapshot, std::ios::binary) << in.rdbuf();
    }
    const std::string plate = ReadSetting(snapshot, "car", "CarCode");
    const std::string engine = ReadSetting(snapshot, "car", "EngCode");
    ASSERT_FALSE(plate.empty());
    EXPECT_EQ(plate.substr(1), engine.substr(1)) << plate << " / " << engine;
}

void WritePair(const fs::path& file, const std::string& tag) {
    WriteSettings(file, "Car", {{"CarCode", "P" + tag}, {"EngCode", "E" + tag}});
}

// What one of two programs writing at once writes: `rounds` pairs of its own, and its own
// counter of them.
void WriteRounds(const fs::path& file, const std::string& who, int rounds) {
    for (int round = 1; round <= rounds; ++round) {
        const std::string tag = who + std::to_string(round);
        WriteSettings(file, "Car",
                      {{"CarCode", "P" + tag},
                       {"EngCode", "E" + tag},
                       {"Count" + who, std::to_string(round)}});
    }
}

class SettingsProcesses : public ::testing::Test {
protected:
    fs::path File() const { return m_folder.Path() / "config.ini"; }
    testing::TemporaryFolder m_folder;
};

TEST_F(SettingsProcesses, TwoProgramsWritingAtOnceNeitherTearNorLoseAChange) {
    constexpr int kRounds = 200;
    // Each writes its own pair and its own counter; the reader here checks every pair it sees.
    auto writer = [this](const std::string& who) {
        return [this, who] { WriteRounds(File(), who, kRounds); };
    };
    WritePair(File(), "start");
    const pid_t first = Fork(writer("a"));
    const pid_t second = Fork(writer("b"));
    for (int read = 0; read < 200; ++read) {
        ExpectWholePair(File());
    }
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Wait(second), 0);
    ExpectWholePair(File());
    EXPECT_EQ(ReadSetting(File(), "car", "Counta"), std::to_string(kRounds));
    EXPECT_EQ(ReadSetting(File(), "car", "Countb"), std::to_string(kRounds));
}

TEST_F(SettingsProcesses, AProgramKilledWhileWritingLeavesAWholePairAndNoLitter) {
    std::mt19937 random(20261215);
    WritePair(File(), "0");
    for (int kill = 0; kill < 100; ++kill) {
        const pid_t writer = Fork([this, kill] {
            for (int round = 0;; ++round) {
                WritePair(File(), std::to_string(kill) + "." + std::to_string(round));
            }
        });
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
        ::kill(writer, SIGKILL);
        Wait(writer);
        ExpectWholePair(File());
    }
    WritePair(File(), "last");  // the next write removes what the killed ones left
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(m_folder.Path())) {
        entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"config.ini", "config.snapshot"}));
}

TEST_F(SettingsProcesses, LeftoversOfInterruptedWritesAreRemovedAndNothingElse) {
    for (const char* name : {".config.ini.4242.0.tmp", ".config.ini.77.3.tmp", ".other.ini.1.0.tmp",
                             "config.ini.bak", ".config.ini.notes"}) {
        std::ofstream(m_folder.Path() / name) << "x";
    }
    WritePair(File(), "1");
    for (const char* gone : {".config.ini.4242.0.tmp", ".config.ini.77.3.tmp"}) {
        EXPECT_FALSE(fs::exists(m_folder.Path() / gone)) << gone;
    }
    for (const char* kept : {".other.ini.1.0.tmp", "config.ini.bak", ".config.ini.notes"}) {
        EXPECT_TRUE(fs::exists(m_folder.Path() / kept)) << kept;
    }
}

// A child process that runs as an ordinary user: when the tests run as root, it becomes
// "nobody" first.
template <typename Body>
pid_t ForkAsUser(Body body) {
    return Fork([body] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            throw std::runtime_error("cannot become an ordinary user");
        }
        body();
    });
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder where an ordinary user may make no file, holding a config.ini anyone may write.
class ReadOnlyFolder : public SettingsProcesses {
protected:
    void SetUp() override {
        std::ofstream(File(), std::ios::binary)
            << "; kept\r\n[Car]\r\nCarCode=a plate longer than the new one\r\nEngCode=E0\r\n";
        fs::permissions(File(), fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                    ~fs::perms::others_exec);
        fs::permissions(m_folder.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
    }
    // Writable again, so that the folder can be removed.
    void TearDown() override { fs::permissions(m_folder.Path(), fs::perms::all); }
};

TEST_F(ReadOnlyFolder, AWritableFileIsRewrittenInPlace) {
    struct stat before {};
    ASSERT_EQ(::stat(File().c_str(), &before), 0);
    const pid_t user = ForkAsUser([this] { WritePair(File(), "1"); });
    EXPECT_EQ(Wait(user), 0);
    EXPECT_EQ(Slurp(File()), "; kept\r\n[Car]\r\nCarCode=P1\r\nEngCode=E1\r\n");
    struct stat after {};
    ASSERT_EQ(::stat(File().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, not a replacement
}

// The in-place rewrite takes the same lock: two programs rewriting at once lose no change.
TEST_F(ReadOnlyFolder, TwoProgramsRewritingInPlaceNeitherMixNorLoseAChange) {
    constexpr int kRounds = 100;
    auto writer = [this](const std::string& who) {
        return ForkAsUser([this, who] { WriteRounds(File(), who, kRounds); });
    };
    const pid_t first = writer("a");
    const pid_t second = writer("b");
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Wait(second), 0);
    const std::string plate = ReadSetting(File(), "car", "CarCode");
    EXPECT_EQ(plate.substr(1), ReadSetting(File(), "car", "EngCode").substr(1));
    EXPECT_EQ(ReadSetting(File(), "car", "Counta"), std::to_string(kRounds));
    EXPECT_EQ(ReadSetting(File(), "car", "Countb"), std::to_string(kRounds));
}

TEST_F(SettingsProcesses, AFileThisUserMayNotWriteIsRefusedAndLeftAlone) {
    const std::string old = "[Car]\r\nCarCode=old\r\n";
    std::ofstream(File(), std::ios::binary) << old;
    fs::permissions(m_folder.Path(), fs::perms::all);  // the folder stays writable for anyone
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const pid_t user = ForkAsUser([this] {
        try {
            WriteSetting(File(), "Car", "CarCode", "new");
        } catch (const SettingsError& error) {
            if (std::string(error.what()) == "Unable to write to " + File().string()) {
                return;
            }
        }
        throw std::runtime_error("the write was not refused");
    });
    EXPECT_EQ(Wait(user), 0);
    std::ifstream in(File(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
}

}  // namespace
}  // namespace quorvin
