// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config.
#include "base/platform/user_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "tests/support/case_name.h"
#include "tests/support/scoped_environment.h"

namespace quorvin {
namespace {

using testing::ScopedEnvironment;

// Each row pins one state of XDG_CONFIG_HOME under a fixed HOME, with the folder UserConfigFolder
// must return for it; a separate test removes both variables and takes the expected home from the
// password database. ScopedEnvironment is built before the call under test, since the call has to
// see the changed variables.
struct ConfigFolderCase {
    const char* name;
    // nullopt removes the variable while "" sets it to nothing; both states must end at
    // /home/ann/.config.
    std::optional<std::string> xdgConfigHome;
    const char* expected;
};

void PrintTo(const ConfigFolderCase& c, std::ostream* os) {
    *os << c.name;
}

class UserConfigFolderCases : public ::testing::TestWithParam<ConfigFolderCase> {};

TEST_P(UserConfigFolderCases, FollowsTheXdgRule) {
    const ConfigFolderCase& c = GetParam();
    ScopedEnvironment environment({{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", c.xdgConfigHome}});
    EXPECT_EQ(platform::UserConfigFolder(), std::filesystem::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    UserFolders, UserConfigFolderCases,
    ::testing::Values(ConfigFolderCase{"set", "/srv/ann config", "/srv/ann config"},
                      ConfigFolderCase{"unset", std::nullopt, "/home/ann/.config"},
                      ConfigFolderCase{"empty", "", "/home/ann/.config"},
                      ConfigFolderCase{"relative_is_ignored", "ann/config", "/home/ann/.config"}),
    testing::CaseName());

TEST(UserFolders, WithoutHomeTheUserDatabaseNamesTheHomeFolder) {
    ScopedEnvironment environment({{"HOME", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}});
    const passwd* user = ::getpwuid(::getuid());
    // A user id without a database entry gives null, and reading pw_dir below would then crash.
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(platform::UserConfigFolder(), std::filesystem::path(user->pw_dir) / ".config");
}

}  // namespace
}  // namespace quorvin
