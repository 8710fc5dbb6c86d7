// What the text report shows of a value from the site or the input: control characters as
// visible escapes, bytes that are not UTF-8 as U+FFFD, and the rest as it is.
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/case_name.h"

namespace quorvin::cli {
namespace {

struct TextCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class Terminal : public ::testing::TestWithParam<TextCase> {};

TEST_P(Terminal, ShowsNoControlCharacterRaw) {
    const std::string shown = TerminalText(GetParam().text);
    EXPECT_EQ(shown, GetParam().shown);
    for (std::size_t at = 0; at < shown.size(); ++at) {
        const auto byte = static_cast<unsigned char>(shown[at]);
        EXPECT_TRUE(byte == '\t' || (byte >= 0x20 && byte != 0x7F)) << at;
        EXPECT_FALSE(byte == 0xC2 && at + 1 < shown.size() &&
                     static_cast<unsigned char>(shown[at + 1]) < 0xA0)
            << at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    TerminalText, Terminal,
    ::testing::Values(TextCase{"plain", "违法未处理 A12345", "违法未处理 A12345"},
                      TextCase{"tab_stays", "a\tb", "a\tb"},
                      TextCase{"title_sequence", "\x1B]0;title\x07", "\\x1B]0;title\\x07"},
                      TextCase{"clear_screen", "\x1B[2J", "\\x1B[2J"},
                      TextCase{"lone_cr_and_lf", "forged\rline\nnext", "forged\\rline\\nnext"},
                      TextCase{"nul_and_del", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
                      TextCase{"c1_csi",
                               "x\xC2\x9B"
                               "2Jy",
                               "x\\u009B2Jy"},
                      TextCase{"c1_next_line", "\xC2\x85", "\\u0085"},
                      TextCase{"latin_after_c1_stays", "\xC2\xA0\xC3\xA9", "\xC2\xA0\xC3\xA9"},
                      TextCase{"not_utf8", "A\xFF\xBE\xA9",
                               "A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                      TextCase{"cut_sequence", "\xE4\xBA", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      // A byte of the site's that code page 936 did not decode.
                      TextCase{"stand_in", DecodeCp936("A\xFF"), "A\xEF\xBF\xBD"}),
    testing::CaseName());

}  // namespace
}  // namespace quorvin::cli
