// The program's command line: its own options, Qt's options left to Qt, and anything else
// refused.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace quorvin::app {
namespace {

using Action = CommandLine::Action;

// The error text defaults to empty and is compared for accepted command lines too, so a row that
// gives just an action also demands that parsing leaves no message behind.
struct ParseCase {
    const char* name;
    QStringList args;  // after the program's name
    Action action;
    const char* error = "";
};

// GoogleTest finds this through the argument's namespace and shows the row's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineCases : public ::testing::TestWithParam<ParseCase> {};

// The program's name is put in front because the parser takes the whole argument list, as argv has
// it; the rows hold what follows.
TEST_P(CommandLineCases, Parses) {
    const ParseCase& c = GetParam();
    const CommandLine line = ParseCommandLine(QStringList{"quorvin"} + c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.error.toStdString(), c.error);
}

// Qt's options appear with one dash or two, and with their value after "=" or as the next
// argument. A value must be taken together with its option: if "-platform" were accepted alone,
// "offscreen" would be left over and refused as an unexpected argument, just as "A12345" is. The
// refused rows also fix the wording: an unknown option is quoted without its dashes, while a flag
// given a value is quoted with them.
INSTANTIATE_TEST_SUITE_P(
    ProgramCommandLine, CommandLineCases,
    ::testing::Values(
        ParseCase{"nothing", {}, Action::Run}, ParseCase{"help", {"--help"}, Action::ShowHelp},
        ParseCase{"help_with_one_dash", {"-h"}, Action::ShowHelp},
        ParseCase{"version", {"--version"}, Action::ShowVersion},
        ParseCase{"version_with_one_dash", {"-v"}, Action::ShowVersion},
        ParseCase{"help_wins_over_version", {"--version", "--help"}, Action::ShowHelp},
        ParseCase{"qt_platform", {"-platform", "offscreen"}, Action::Run},
        ParseCase{"qt_platform_with_equals", {"--platform=offscreen"}, Action::Run},
        ParseCase{"qt_session_restore", {"-session", "10d2c3"}, Action::Run},
        ParseCase{"qt_style_and_reverse", {"-style", "fusion", "-reverse"}, Action::Run},
        ParseCase{"qt_debugger", {"-qmljsdebugger=port:3768"}, Action::Run},
        ParseCase{"qt_window",
                  {"-qwindowgeometry", "600x400", "-qwindowtitle", "Q", "-qwindowicon", "q.png"},
                  Action::Run},
        ParseCase{"qt_platform_more",
                  {"-platformpluginpath", "/p", "-platformtheme", "gtk3", "-plugin", "evdev",
                   "-testability"},
                  Action::Run},
        ParseCase{
            "x11_window", {"-geometry", "600x400", "-title", "Q", "-icon", "q.png"}, Action::Run},
        ParseCase{"x11_platform",
                  {"-display", ":0", "-name", "q", "-visual", "33", "-nograb", "-dograb"},
                  Action::Run},
        ParseCase{"qt_widgets", {"-stylesheet", "q.qss", "-widgetcount"}, Action::Run},
        ParseCase{"unknown_option",
                  {"--no-such-option"},
                  Action::Refuse,
                  "Unknown option 'no-such-option'."},
        ParseCase{"unknown_short_option", {"-x"}, Action::Refuse, "Unknown option 'x'."},
        ParseCase{"argument", {"A12345"}, Action::Refuse, "Unexpected argument 'A12345'."},
        ParseCase{"value_for_a_flag",
                  {"--help=yes"},
                  Action::Refuse,
                  "Unexpected value after '--help'."}),
    testing::CaseName());

}  // namespace
}  // namespace quorvin::app
