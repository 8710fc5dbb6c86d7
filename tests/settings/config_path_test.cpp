// Where config.ini lives: beside the program, except for a program installed into a tree (a bin/
// folder beside share/quorvin/), which keeps it in the user's configuration folder.
#include "settings/config_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;

// GoogleTest builds a new fixture for each test, so each case starts with its own TemporaryFolder
// and finds no folders made by another.
class ConfigPathTest : public ::testing::Test {
protected:
    testing::TemporaryFolder m_folder;
    // Refers to the path held by m_folder. Members are initialised in the order they are declared,
    // so this has to stay below m_folder.
    const fs::path& m_root = m_folder.Path();
};

// The paths must be relative: joining an absolute path with operator/ discards the root, and the
// test would then work outside its own folder.
struct PlaceCase {
    const char* name;
    std::vector<const char*> folders;  // made under the root
    std::vector<const char*> files;    // made empty under the root
    const char* program;               // under the root
    const char* expected;              // config.ini's path under the root
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlaceCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ConfigPlace : public ConfigPathTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ConfigPlace, FollowsTheProgramsTree) {
    const PlaceCase& c = GetParam();
    // Folders come before files because std::ofstream does not create missing parent folders and
    // would fail without a word.
    for (const char* folder : c.folders) {
        fs::create_directories(m_root / folder);
    }
    for (const char* file : c.files) {
        std::ofstream(m_root / file).put('\n');
    }
    // Set in every case, so the portable ones also show that the variable is ignored for them. The
    // object is named so that it lives until ConfigPath has been called.
    ScopedEnvironment environment({{"XDG_CONFIG_HOME", (m_root / "xdg").string()}});
    // The program file itself is never made, so the place has to follow from its path and the
    // folders around it.
    EXPECT_EQ(ConfigPath(m_root / c.program), m_root / c.expected);
}

// The first four cases each miss a condition of an installed tree and keep config.ini beside the
// program: build/app has share/quorvin next to it but is not called bin, and in
// usr/share/quorvin's place there is once nothing and once a plain file. For usr/bin/quorvin with
// the folder usr/share/quorvin the result moves to xdg/quorvin/config.ini.
INSTANTIATE_TEST_SUITE_P(ConfigPath, ConfigPlace,
                         ::testing::Values(PlaceCase{"portable_folder",
                                                     {"Quorvin 1.0"},
                                                     {},
                                                     "Quorvin 1.0/quorvin",
                                                     "Quorvin 1.0/config.ini"},
                                           PlaceCase{"build_folder_beside_share",
                                                     {"build/app", "build/share/quorvin"},
                                                     {},
                                                     "build/app/quorvin",
                                                     "build/app/config.ini"},
                                           PlaceCase{"bin_without_share_quorvin",
                                                     {"usr/bin", "usr/share/other"},
                                                     {},
                                                     "usr/bin/quorvin",
                                                     "usr/bin/config.ini"},
                                           PlaceCase{"share_quorvin_is_a_file",
                                                     {"usr/bin", "usr/share"},
                                                     {"usr/share/quorvin"},
                                                     "usr/bin/quorvin",
                                                     "usr/bin/config.ini"},
                                           PlaceCase{"installed_tree",
                                                     {"usr/bin", "usr/share/quorvin"},
                                                     {},
                                                     "usr/bin/quorvin",
                                                     "xdg/quorvin/config.ini"},
                                           PlaceCase{
                                               "installed_tree_under_any_prefix",
                                               {"opt/my tools/bin", "opt/my tools/share/quorvin"},
                                               {},
                                               "opt/my tools/bin/quorvin",
                                               "xdg/quorvin/config.ini"}),
                         testing::CaseName());

TEST_F(ConfigPathTest, AnInstalledProgramWithoutXdgConfigHomeUsesDotConfig) {
    fs::create_directories(m_root / "usr/bin");
    fs::create_directories(m_root / "usr/share/quorvin");
    // XDG_CONFIG_HOME is given as nullopt because the user running the tests may have it set, and
    // HOME would then not be what decides the result.
    ScopedEnvironment environment(
        {{"HOME", (m_root / "home").string()}, {"XDG_CONFIG_HOME", std::nullopt}});
    EXPECT_EQ(ConfigPath(m_root / "usr/bin/quorvin"), m_root / "home/.config/quorvin/config.ini");
}

}  // namespace
}  // namespace quorvin
