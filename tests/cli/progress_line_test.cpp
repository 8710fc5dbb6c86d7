// The progress line at a terminal: each text rewrites the one before it, and clearing leaves a
// blank line with the cursor at its start; anywhere else it writes nothing.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

namespace quorvin::cli {
namespace {

TEST(ProgressLine, EachTextCoversTheLongerOneBeforeItAndClearingBlanksItAtATerminalAlone) {
    const struct {
        const char* name;
        bool atTerminal;
        std::string written;
    } cases[] = {
        {"at a terminal", true,
         "\r京A12345: vehicle lookup"
         "\r京A1: portal page" +
             std::string(7, ' ') +
             "\r京A12345: violation detail"
             "\r" +
             std::string(26, ' ') + "\r"},
        {"to a file or a pipe", false, ""},
    };
    for (const auto& c : cases) {
        std::string written;
        ProgressLine line([&](std::string_view text) { written.append(text); }, c.atTerminal);
        line.Show("京A12345: vehicle lookup");  // 2 + 22 columns
        line.Show("京A1: portal page");         // 2 + 15
        line.Show("京A12345: violation detail");
        line.Clear();
        line.Clear();  // nothing more to clear
        EXPECT_EQ(written, c.written) << c.name;
    }
}

TEST(ProgressLine, ChineseTakesTwoColumnsAndAsciiOne) {
    EXPECT_EQ(TerminalColumns(""), 0u);
    EXPECT_EQ(TerminalColumns("A12345"), 6u);
    EXPECT_EQ(TerminalColumns("京A12345"), 8u);
    EXPECT_EQ(TerminalColumns("é"), 1u);
    EXPECT_EQ(TerminalColumns("违法未处理"), 10u);
}

}  // namespace
}  // namespace quorvin::cli
