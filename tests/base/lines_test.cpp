// Reading a line: its end dropped, LF or CR LF.
#include "base/lines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/support/case_name.h"

namespace quorvin {
namespace {

struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class ReadLineCases : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReadLineCases, ReadsEveryLine) {
    std::istringstream in(GetParam().text);
    std::vector<std::string> lines;
    // No case has more than two lines, so the bound matters only if ReadLine never reported the
    // end: the test would then fail instead of running for ever.
    for (int bound = 0; bound < 100; ++bound) {
        const std::optional<std::string> line = ReadLine(in);
        // An empty optional means the end of the input; a blank line comes back as an empty
        // string.
        if (!line) {
            break;
        }
        lines.push_back(*line);
    }
    EXPECT_EQ(lines, GetParam().lines);
}

// Just one CR goes with the LF: "a\rb\r\r\n" gives "a\rb\r". A final LF does not begin another,
// empty line.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadLineCases,
    ::testing::Values(LinesCase{"nothing", "", {}}, LinesCase{"LF", "a\nb\n", {"a", "b"}},
                      LinesCase{"CR LF", "a\r\nb\r\n", {"a", "b"}},
                      LinesCase{"last line without an end", "a\r\nb", {"a", "b"}},
                      LinesCase{"blank lines", "\n\r\n", {"", ""}},
                      LinesCase{"a CR inside stays", "a\rb\r\r\n", {"a\rb\r"}}),
    testing::CaseName());

}  // namespace
}  // namespace quorvin
