/*
 * Checks ParseCommandLine against a table of argument lists. Each row holds the arguments and the
 * values they should yield, and one parameterised test runs per row. The test first settles
 * whether an error was expected; an expected error ends it there, otherwise the parsed port,
 * lifetime, flags, site options and TLS files are compared with the row.
 */
#include "tools/standin-site/command_line.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace quorvin::standin {
namespace {

// Rows are filled by position, so the field order is part of the table: the flags stand as help,
// error, version, and swapping two would still compile while changing what the rows expect.
struct CommandLineCase {
    const char* name;
    std::vector<std::string_view> args;
    int port = 0;
    long lifetime = 0;  // seconds; 0 for none
    bool help = false;
    bool error = false;
    bool version = false;
    SiteOptions site = {};
    // Certificate first, then key: the https row expects c.pem before k.pem although its arguments
    // give the key first.
    TlsFiles tls = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineCases : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineCases, Parses) {
    const CommandLineCase& c = GetParam();
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(!line.error.empty(), c.error) << line.error;
    // The other fields are not compared after an error, so error rows leave them at their
    // defaults.
    if (c.error) {
        return;
    }
    EXPECT_EQ(line.port, c.port);
    // An absent lifetime counts as 0. The table can use 0 for none because --lifetime 0 must
    // itself be an error, as the zero_lifetime row demands.
    EXPECT_EQ(line.lifetime.value_or(std::chrono::seconds(0)).count(), c.lifetime);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(line.site.chunked, c.site.chunked);
    EXPECT_EQ(line.site.routeCookie, c.site.routeCookie);
    EXPECT_EQ(line.site.lowerCaseHeaders, c.site.lowerCaseHeaders);
    EXPECT_EQ(line.site.answerDelay, c.site.answerDelay);
    EXPECT_EQ(line.site.cellBytes, c.site.cellBytes);
    EXPECT_EQ(line.tls, c.tls);
}

// Some rows sit just past a limit: 65536 is one more than the largest 16-bit port, and 16777217 is
// 16 * 1024 * 1024 + 1, while the 15728640 of huge_cells is 15 MiB and must pass.
INSTANTIATE_TEST_SUITE_P(
    StandinCommandLine, CommandLineCases,
    ::testing::Values(
        CommandLineCase{"nothing", {}},
        CommandLineCase{"port_and_lifetime", {"--port", "8080", "--lifetime", "30"}, 8080, 30},
        CommandLineCase{"with_equals", {"--port=0", "--lifetime=5"}, 0, 5},
        CommandLineCase{"help", {"--help"}, 0, 0, true},
        CommandLineCase{"version", {"--version"}, 0, 0, false, false, true},
        CommandLineCase{"port_too_large", {"--port", "65536"}, 0, 0, false, true},
        CommandLineCase{"port_not_a_number", {"--port", "80x"}, 0, 0, false, true},
        CommandLineCase{"port_without_value", {"--port"}, 0, 0, false, true},
        CommandLineCase{"zero_lifetime", {"--lifetime", "0"}, 0, 0, false, true},
        CommandLineCase{"unknown_option", {"--verbose"}, 0, 0, false, true},
        CommandLineCase{"ways_of_answering",
                        {"--chunked", "--port", "9", "--route-cookie", "--lower-case-headers"},
                        9,
                        0,
                        false,
                        false,
                        false,
                        {true, true, true}},
        CommandLineCase{
            "chunked_alone", {"--chunked"}, 0, 0, false, false, false, {true, false, false}},
        CommandLineCase{"a_way_of_answering_with_a_value", {"--chunked=1"}, 0, 0, false, true},
        CommandLineCase{"answer_delay",
                        {"--answer-delay", "50"},
                        0,
                        0,
                        false,
                        false,
                        false,
                        {.answerDelay = std::chrono::milliseconds(50)}},
        CommandLineCase{"answer_delay_too_long", {"--answer-delay=60001"}, 0, 0, false, true},
        CommandLineCase{"huge_cells",
                        {"--cell-bytes", "15728640"},
                        0,
                        0,
                        false,
                        false,
                        false,
                        {.cellBytes = 15728640}},
        CommandLineCase{"cells_beyond_16_mib", {"--cell-bytes=16777217"}, 0, 0, false, true},
        CommandLineCase{"cells_of_no_bytes", {"--cell-bytes", "0"}, 0, 0, false, true},
        CommandLineCase{"https",
                        {"--tls-key=k.pem", "--tls-certificate", "c.pem"},
                        0,
                        0,
                        false,
                        false,
                        false,
                        {},
                        {"c.pem", "k.pem"}},
        CommandLineCase{
            "certificate_without_key", {"--tls-certificate", "c.pem"}, 0, 0, false, true},
        CommandLineCase{
            "empty_key", {"--tls-certificate", "c.pem", "--tls-key="}, 0, 0, false, true}),
    quorvin::testing::CaseName());

}  // namespace
}  // namespace quorvin::standin
