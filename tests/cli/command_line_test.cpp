// quorvin-query's command line: what each form of it asks for, and what is refused with which
// message.
#include "cli/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace quorvin::cli {
namespace {

using Action = CommandLine::Action;
using ::testing::HasSubstr;

// One row of the accepted table. Each field after args is compared with the parsed line, also in
// the help and version rows, so a row must state the defaults for what its arguments leave out:
// json false, 60 seconds and std::nullopt.
struct AcceptedCase {
    const char* name;
    // The arguments as the user types them, without the program's own name in front.
    std::vector<std::string> args;
    Action action;
    bool json;
    // The expected --timeout. Rows that do not give the option expect 60.
    int seconds;
    // "-" is expected back as it was given; std::nullopt means that no --batch was given at all.
    std::optional<std::string> batch;
    std::optional<std::string> config;
    std::optional<std::string> vehicle;  // as VehicleText gives it
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing row would be shown as raw bytes.
void PrintTo(const AcceptedCase& c, std::ostream* os) {
    *os << c.name;
}

class Accepted : public ::testing::TestWithParam<AcceptedCase> {};

// Parses the row's arguments and compares the result field by field. Only the action is asserted:
// with a wrong one the other fields would tell little, and the parser's own error text is shown
// instead.
TEST_P(Accepted, AsksForWhatItSays) {
    const AcceptedCase& c = GetParam();
    const CommandLine line = ParseCommandLine(c.args);
    ASSERT_EQ(line.action, c.action) << line.error;
    EXPECT_EQ(line.json, c.json);
    EXPECT_EQ(line.timeLimit, std::chrono::seconds(c.seconds));
    EXPECT_EQ(line.batch, c.batch);
    EXPECT_EQ(line.config, c.config);
    // VehicleText is called only when a vehicle was parsed, so "no vehicle" compares as
    // std::nullopt. The text puts spaces between the parts however the plate was given: "京A12345"
    // "123456" and "京" "A12345" "123456" both have to give "京 A12345 123456".
    EXPECT_EQ(line.vehicle ? std::optional(VehicleText(*line.vehicle)) : std::nullopt, c.vehicle);
}

// Options may stand between the vehicle's parts: without --json, --timeout 5 and --config my.ini,
// the second row leaves 粤 C24680 135790. A value after an equals sign starts at the first one, so
// --config=a=b.ini gives "a=b.ini". After a double dash nothing is an option: there --json becomes
// the engine number and json stays false. Help wins over a vehicle beside it, which is then not
// reported.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Accepted,
    ::testing::Values(AcceptedCase{"one_vehicle",
                                   {"京", "A12345", "123456"},
                                   Action::Run,
                                   false,
                                   60,
                                   std::nullopt,
                                   std::nullopt,
                                   "京 A12345 123456"},
                      AcceptedCase{"options_anywhere",
                                   {"粤", "--json", "C24680", "--timeout", "5", "135790",
                                    "--config", "my.ini"},
                                   Action::Run,
                                   true,
                                   5,
                                   std::nullopt,
                                   "my.ini",
                                   "粤 C24680 135790"},
                      AcceptedCase{"values_after_equals",
                                   {"--timeout=7", "--config=a=b.ini", "--batch=list.txt"},
                                   Action::Run,
                                   false,
                                   7,
                                   "list.txt",
                                   "a=b.ini",
                                   std::nullopt},
                      AcceptedCase{"batch_from_standard_input",
                                   {"--batch", "-", "--json"},
                                   Action::Run,
                                   true,
                                   60,
                                   "-",
                                   std::nullopt,
                                   std::nullopt},
                      AcceptedCase{"a_plate_that_looks_like_an_option_after_double_dash",
                                   {"--", "京", "-A123", "--json"},
                                   Action::Run,
                                   false,
                                   60,
                                   std::nullopt,
                                   std::nullopt,
                                   "京 -A123 --json"},
                      AcceptedCase{"help",
                                   {"--help"},
                                   Action::ShowHelp,
                                   false,
                                   60,
                                   std::nullopt,
                                   std::nullopt,
                                   std::nullopt},
                      AcceptedCase{"short_help_beside_a_vehicle",
                                   {"-h", "京", "A1", "1"},
                                   Action::ShowHelp,
                                   false,
                                   60,
                                   std::nullopt,
                                   std::nullopt,
                                   std::nullopt},
                      AcceptedCase{"version",
                                   {"--version"},
                                   Action::ShowVersion,
                                   false,
                                   60,
                                   std::nullopt,
                                   std::nullopt,
                                   std::nullopt},
                      AcceptedCase{"whole_plate",
                                   {"京A12345", "123456", "--json"},
                                   Action::Run,
                                   true,
                                   60,
                                   std::nullopt,
                                   std::nullopt,
                                   "京 A12345 123456"}),
    testing::CaseName());

// One row of the refused table. It has no fields for the options, as the test looks only at the
// action and the error of a refused line.
struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    // The whole message, compared exactly. The program's name before it and the pointer to --help
    // after it are no part of it; the process tests expect those around it.
    const char* error;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class Refused : public ::testing::TestWithParam<RefusedCase> {};

// Besides the exact text, this checks for a line break, so that a row cannot be changed to expect
// a message of several lines. The program prints the message as part of a single line on standard
// error.
TEST_P(Refused, SaysWhatWasNotUnderstoodOnOneLine) {
    const CommandLine line = ParseCommandLine(GetParam().args);
    ASSERT_EQ(line.action, Action::Refuse);
    EXPECT_EQ(line.error, GetParam().error);
    EXPECT_EQ(line.error.find('\n'), std::string::npos);
}

// The number rows sit just outside their ranges: --jobs takes 1 to 16, so 0 and 17 are refused. In
// "--delay" "-1" the second argument is taken as the value, not as an unknown option. A number too
// large to hold, such as 99999999999, gets the same message as 1.5. With two arguments the first
// must start with a province, with three it must be the province alone, hence the different
// messages for A12345 and 京A. An unknown option is refused even beside --help.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Refused,
    ::testing::Values(
        RefusedCase{
            "nothing", {}, "Expected PROVINCE PLATE ENGINE, WHOLE-PLATE ENGINE or --batch FILE."},
        RefusedCase{"one_argument",
                    {"京A12345"},
                    "Expected PROVINCE PLATE ENGINE, WHOLE-PLATE ENGINE or --batch FILE."},
        RefusedCase{"whole_plate_without_a_province",
                    {"A12345", "123456"},
                    "'A12345' does not start with a province character (京, 津, 冀 ... 台)."},
        // Verbose, for curl and httpie: the version has no short name.
        RefusedCase{"short_version", {"-v"}, "Unknown option '-v'."},
        RefusedCase{"jobs_zero",
                    {"--jobs", "0", "--batch", "-"},
                    "Invalid value for '--jobs': '0' (a whole number from 1 to 16)."},
        RefusedCase{"jobs_too_many",
                    {"--jobs=17", "--batch", "-"},
                    "Invalid value for '--jobs': '17' (a whole number from 1 to 16)."},
        RefusedCase{"delay_negative",
                    {"--delay", "-1", "--batch", "-"},
                    "Invalid value for '--delay': '-1' (a whole number of milliseconds, 0 or "
                    "more)."},
        RefusedCase{"deadline_zero",
                    {"--deadline", "0", "--batch", "-"},
                    "Invalid value for '--deadline': '0' (a whole number of seconds, 1 or more)."},
        RefusedCase{"value_for_keep_trying",
                    {"--keep-trying=no", "--batch", "-"},
                    "Unexpected value after '--keep-trying'."},
        RefusedCase{"four_arguments", {"京", "A1", "1", "x"}, "Unexpected argument 'x'."},
        RefusedCase{"a_vehicle_beside_batch",
                    {"--batch", "f", "京", "A1", "1"},
                    "Unexpected argument '京' beside --batch."},
        RefusedCase{"unknown_option", {"--bogus", "京", "A1", "1"}, "Unknown option '--bogus'."},
        RefusedCase{"unknown_short_option", {"-x"}, "Unknown option '-x'."},
        RefusedCase{
            "unknown_option_beside_help", {"--help", "--bogus"}, "Unknown option '--bogus'."},
        RefusedCase{
            "missing_value", {"京", "A1", "1", "--timeout"}, "Missing value after '--timeout'."},
        RefusedCase{"empty_batch", {"--batch="}, "Missing value after '--batch'."},
        RefusedCase{"value_for_a_flag",
                    {"--json=yes", "京", "A1", "1"},
                    "Unexpected value after '--json'."},
        RefusedCase{"timeout_zero",
                    {"--timeout", "0", "京", "A1", "1"},
                    "Invalid value for '--timeout': '0' (a whole number of seconds, 1 or more)."},
        RefusedCase{"timeout_negative",
                    {"--timeout=-5", "京", "A1", "1"},
                    "Invalid value for '--timeout': '-5' (a whole number of seconds, 1 or more)."},
        RefusedCase{"timeout_not_a_number",
                    {"--timeout", "1.5", "京", "A1", "1"},
                    "Invalid value for '--timeout': '1.5' (a whole number of seconds, 1 or more)."},
        RefusedCase{"timeout_too_large",
                    {"--timeout", "99999999999", "京", "A1", "1"},
                    "Invalid value for '--timeout': '99999999999' (a whole number of seconds, 1 "
                    "or more)."},
        RefusedCase{"unknown_province",
                    {"X", "A1", "1"},
                    "'X' is not a province character (京, 津, 冀 ... 台)."},
        RefusedCase{"province_with_plate",
                    {"京A", "12345", "1"},
                    "'京A' is not a province character (京, 津, 冀 ... 台)."},
        RefusedCase{"blank_plate", {"京", " ", "1"}, "PLATE and ENGINE must not be blank."},
        RefusedCase{"empty_engine", {"京", "A1", ""}, "PLATE and ENGINE must not be blank."},
        RefusedCase{"not_utf8", {"京", "A\xFF", "1"}, "'A\xFF' is not UTF-8 text."}),
    testing::CaseName());

TEST(CommandLine, TheHelpNamesEveryOptionTheBatchEncodingsAndTheExitStatuses) {
    // Some of these strings hold a line break, so wrapping the help text differently fails the
    // test though no word has changed. The two spaces before --version matter too: an entry
    // written "-v, --version" would have only one there.
    for (const char* option :
         {"--batch FILE", "--json", "--first", "--quiet", "--timeout SECONDS", "--jobs N",
          "--delay MS", "--deadline SECONDS", "--keep-trying", "--fail-on-violation",
          "--config PATH", "-h, --help", "  --version", "UTF-16", "GBK (code\n", "Exit status",
          "3 with\n--fail-on-violation"}) {
        EXPECT_THAT(HelpText(), HasSubstr(option));
    }
    // Short names are listed as in "-h, --help", so "-v," would appear if the version had one.
    // This goes with the short_version row, where -v is refused.
    EXPECT_THAT(HelpText(), ::testing::Not(HasSubstr("-v,")));
}

// The options of a batch's pace and of its exit status.
TEST(CommandLine, TakesTheBatchsPaceAndAlerts) {
    // Mixes both ways to give a value, after a space and after an equals sign, with the three
    // flags that take none.
    const CommandLine line =
        ParseCommandLine({"--batch", "-", "--jobs", "8", "--delay=250", "--deadline", "600",
                          "--keep-trying", "--fail-on-violation", "--quiet"});
    ASSERT_EQ(line.action, Action::Run) << line.error;
    EXPECT_EQ(line.jobs, 8);
    // The delay counts in milliseconds while the deadline below counts in seconds.
    EXPECT_EQ(line.delay, std::chrono::milliseconds(250));
    // The deadline is optional, and an empty one is unequal to any duration, so this also shows
    // that it was set.
    EXPECT_EQ(line.deadline, std::chrono::seconds(600));
    EXPECT_TRUE(line.keepTrying);
    EXPECT_TRUE(line.failOnViolation);
    EXPECT_TRUE(line.quiet);
    // The same batch without the options, to pin the defaults.
    const CommandLine plain = ParseCommandLine({"--batch", "-"});
    EXPECT_EQ(plain.jobs, 1);
    EXPECT_EQ(plain.delay, std::chrono::milliseconds(0));
    // No deadline is an empty value, not a deadline of 0 seconds, which the command line refuses.
    EXPECT_FALSE(plain.deadline);
    // One check for three flags: a failure does not tell which of them was set.
    EXPECT_FALSE(plain.keepTrying || plain.failOnViolation || plain.quiet);
}

}  // namespace
}  // namespace quorvin::cli
