// The program as a process: its command line answered without a display, and each of the
// system's end requests (SIGTERM, SIGINT, SIGHUP) saving the inputs before it ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "base/program_info.h"
#include "tests/support/case_name.h"
#include "tests/support/program_run.h"

namespace quorvin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kBound = 20s;

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Nowhere to show a window: a program that tried would fail.
const ProgramRun::EnvironmentChanges kNoDisplay{{"DISPLAY", std::nullopt},
                                                {"WAYLAND_DISPLAY", std::nullopt},
                                                {"QT_QPA_PLATFORM", std::nullopt}};

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* out;  // what standard output starts with
    const char* err;  // what standard error holds, on one line
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ProgramCommandLine, IsAnsweredWithoutADisplay) {
    const CommandLineCase& c = GetParam();
    ProgramRun program(QUORVIN_PROGRAM, c.args, kNoDisplay);
    const ProgramResult result = program.Wait(kBound);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_TRUE(result.out.starts_with(c.out)) << result.out;
    EXPECT_EQ(result.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Program, ProgramCommandLine,
    ::testing::Values(
        CommandLineCase{"help", {"--help"}, 0, "Usage: " QUORVIN_PROGRAM " [options]\n", ""},
        CommandLineCase{"short_help", {"-h"}, 0, "Usage: ", ""},
        CommandLineCase{"version", {"--version"}, 0, "quorvin " QUORVIN_VERSION "\n", ""},
        CommandLineCase{"unknown_option",
                        {"--no-such-option"},
                        2,
                        "",
                        "quorvin: Unknown option 'no-such-option'. Try 'quorvin --help'.\n"},
        CommandLineCase{"argument",
                        {"plate.txt"},
                        2,
                        "",
                        "quorvin: Unexpected argument 'plate.txt'. Try 'quorvin --help'.\n"},
        CommandLineCase{"qt_option_without_its_value",
                        {"-platform"},
                        2,
                        "",
                        "quorvin: Missing value after '-platform'. Try 'quorvin --help'.\n"}),
    CaseName());

// The program installed into a tree of its own (bin/ beside share/quorvin/), with a
// configuration folder of its own.
class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorvin-program-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "tree" / "bin");
        fs::create_directories(m_root / "tree" / "share" / "quorvin");
        fs::copy_file(QUORVIN_PROGRAM, Program());
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string Program() const { return m_root / "tree" / "bin" / "quorvin"; }

    // Starts the program offscreen and waits (bounded) until it catches `signal`.
    std::unique_ptr<ProgramRun> Start(const fs::path& configHome, int signal) {
        auto program = std::make_unique<ProgramRun>(
            Program(), std::vector<std::string>{},
            ProgramRun::EnvironmentChanges{{"QT_QPA_PLATFORM", "offscreen"},
                                           {"XDG_CONFIG_HOME", configHome.string()}});
        for (int i = 0; i < 1000 && !Catches(program->Pid(), signal); ++i) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_TRUE(Catches(program->Pid(), signal));
        return program;
    }

    fs::path m_root;
};

class ProgramEndRequest : public InstalledProgram, public ::testing::WithParamInterface<int> {};

TEST_P(ProgramEndRequest, SavesTheInputsThenEnds) {
    const fs::path config = m_root / "config" / "quorvin" / "config.ini";
    // Read at the start from the user's configuration folder; saved back trimmed.
    Put(config, "[Car]\r\nCarCode= A12345 \r\nEngCode= 123456 \r\n");
    auto program = Start(m_root / "config", GetParam());
    ASSERT_EQ(::kill(program->Pid(), GetParam()), 0);
    const ProgramResult result = program->Wait(kBound);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Slurp(config), "[Car]\r\nCarCode=A12345\r\nEngCode=123456\r\n");
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramEndRequest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(InstalledProgram, EndsWithAFailureWhenAnEndRequestCannotSaveTheInputs) {
    // A file where the configuration folder should be: nothing can be made inside it.
    const fs::path configHome = m_root / "not-a-folder";
    Put(configHome, "");
    auto program = Start(configHome, SIGTERM);
    ASSERT_EQ(::kill(program->Pid(), SIGTERM), 0);
    const ProgramResult result = program->Wait(kBound);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("quorvin: Unable to write to " +
                              (configHome / "quorvin" / "config.ini").string() +
                              "; ending without saving the inputs\n"),
              std::string::npos)
        << result.err;
}

// A FIFO in config.ini's place is never opened for reading (an open would wait for a writer
// that never comes, and the program would never end): the window comes up, and an end request
// ends the program, which cannot save into it.
TEST_F(InstalledProgram, AFifoAsConfigIniHoldsNeitherTheStartNorTheEnd) {
    const fs::path config = m_root / "config" / "quorvin" / "config.ini";
    fs::create_directories(config.parent_path());
    ASSERT_EQ(::mkfifo(config.c_str(), 0666), 0);
    auto program = Start(m_root / "config", SIGTERM);
    ASSERT_EQ(::kill(program->Pid(), SIGTERM), 0);  // acted on once the window is up
    const ProgramResult result = program->Wait(kBound);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("quorvin: Unable to write to " + config.string() +
                              "; ending without saving the inputs\n"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(fs::is_fifo(config));
}

}  // namespace
}  // namespace quorvin::testing
