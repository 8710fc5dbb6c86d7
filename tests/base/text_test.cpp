#include "base/text.h"

#include <gtest/gtest.h>

#include "base/log_stamp.h"
#include "tests/support/case_name.h"
#include "tests/support/environment.h"

#include <random>
#include <stop_token>
#include <vector>

namespace quorvin {
namespace {

using namespace std::string_literals;

TEST(Cp936, RoundTripsAsciiAndChinese) {
    const std::string utf8 = "京A12345 违法未处理、<td>";
    const std::string bytes = EncodeCp936(utf8);
    // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
    // and the A12345 of the plate would become part of it.
    EXPECT_EQ(bytes,
              "\xBE\xA9"
              "A12345 \xCE\xA5\xB7\xA8\xCE\xB4\xB4\xA6\xC0\xED\xA1\xA2<td>");
    EXPECT_EQ(DecodeCp936(bytes), utf8);
}

// The texts are std::string, not const char*, so that a case can hold a NUL; such literals need
// the s suffix to keep what follows it.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string utf8;
};

class DecodeCp936Cases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCp936Cases, Decodes) {
    EXPECT_EQ(DecodeCp936(GetParam().bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Text, DecodeCp936Cases,
    ::testing::Values(DecodeCase{"empty", "", ""}, DecodeCase{"NUL kept", "a\0b"s, "a\0b"s},
                      DecodeCase{"trail byte in ASCII range", "\x81\x40x", "\xE4\xB8\x82x"},
                      // Bytes that do not decode become U+10FF00 + the byte.
                      DecodeCase{"cut in the middle of a character", "ab\xBE", "ab\U0010FFBE"},
                      DecodeCase{"invalid single byte", "a\xFFz", "a\U0010FFFFz"},
                      DecodeCase{"lead byte before a control", "\x81\x0Ax", "\U0010FF81\nx"},
                      DecodeCase{"euro sign", "\x80", "\xE2\x82\xAC"}),
    testing::CaseName());

// A code point as UTF-8 in `length` bytes, whether or not that is its shortest form: the
// encoding written out from its definition, to check IsUtf8 against.
std::string_view EncodeAs(char32_t cp, std::size_t length, char (&bytes)[4]) {
    // Indexed by length, so entry 0 is unused. U+4EAC in three bytes: the loop writes AC, then BA,
    // leaving 4, and E0 | 4 gives the lead byte E4.
    constexpr unsigned char kLeadMark[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (std::size_t i = length - 1; i > 0; --i, cp >>= 6) {
        bytes[i] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    bytes[0] = static_cast<char>(kLeadMark[length] | cp);
    // The view points into the caller's buffer, so the next call with that buffer changes what an
    // earlier view shows.
    return {bytes, length};
}

// One to three bytes have room for 7, 11 and 16 bits, which is where the limits 0x80, 0x800 and
// 0x10000 come from.
std::size_t ShortestLength(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

TEST(Utf8, EveryCharacterInItsShortestFormIsUtf8AndNothingElseOfItIs) {
    char bytes[4];
    std::vector<std::string> wrong;
    // Going on past U+10FFFF to 0x13FFFF covers all that a lead byte of F4 can carry. The loop
    // gives up after about ten errors, so that a broken check does not list a million.
    for (char32_t cp = 0; cp < 0x140000 && wrong.size() < 10; ++cp) {
        const std::size_t shortest = ShortestLength(cp);
        // Surrogates, D800 to DFFF, have a three-byte pattern but are not characters, so IsUtf8
        // has to refuse them.
        const bool character = cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        const std::string_view utf8 = EncodeAs(cp, shortest, bytes);
        // The "x" behind the sequence makes sure that the length of the first character is given
        // and not that of the whole text.
        if (IsUtf8(utf8) != character ||
            (character && Utf8SequenceLength(std::string(utf8) + "x") != shortest)) {
            wrong.push_back("U+" + std::to_string(cp));
        }
        // This has to come before the overlong forms, which are written over the bytes that utf8
        // views.
        if (shortest > 1 && IsUtf8(utf8.substr(0, shortest - 1))) {
            wrong.push_back("cut short U+" + std::to_string(cp));
        }
        // "/" is 2F in its shortest form; its overlong form in two bytes is C0 AF, which must not
        // pass. For a character of four bytes the loop does not run.
        for (std::size_t overlong = shortest + 1; overlong <= 4; ++overlong) {
            if (IsUtf8(EncodeAs(cp, overlong, bytes))) {
                wrong.push_back("overlong U+" + std::to_string(cp));
            }
        }
    }
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

struct Utf8Case {
    const char* name;
    std::string text;
    bool utf8;
};

class IsUtf8Cases : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(IsUtf8Cases, Tells) {
    EXPECT_EQ(IsUtf8(GetParam().text), GetParam().utf8);
}

// Some literals are split because the "b" or "A" after a hex escape is itself a hex digit;
// "\xE4\xBAx" needs no split, since x is none.
INSTANTIATE_TEST_SUITE_P(Utf8, IsUtf8Cases,
                         ::testing::Values(Utf8Case{"empty", "", true},
                                           Utf8Case{"NUL", "a\0b"s, true},
                                           Utf8Case{"Chinese among ASCII", "京A12345 违法", true},
                                           Utf8Case{"lone continuation byte",
                                                    "a\x80"
                                                    "b",
                                                    false},
                                           Utf8Case{"lead byte at the end", "京\xE4", false},
                                           Utf8Case{"lead byte before ASCII", "\xE4\xBAx", false},
                                           Utf8Case{"byte that is never UTF-8",
                                                    "a\xFF"
                                                    "b",
                                                    false},
                                           Utf8Case{"code page 936",
                                                    "\xBE\xA9"
                                                    "A12345",
                                                    false}),
                         testing::CaseName());

// ASSERT ends the test at the first byte or pair that fails, instead of reporting up to 65536 of
// them.
TEST(Cp936, EveryByteAndEveryPairComesBackUnchanged) {
    for (int a = 0; a < 256; ++a) {
        const std::string one(1, static_cast<char>(a));
        ASSERT_EQ(EncodeCp936(DecodeCp936(one)), one) << a;
        ASSERT_TRUE(IsUtf8(DecodeCp936(one))) << a;
        for (int b = 0; b < 256; ++b) {
            const std::string two = {static_cast<char>(a), static_cast<char>(b)};
            const std::string utf8 = DecodeCp936(two);
            ASSERT_EQ(EncodeCp936(utf8), two) << a << " " << b;
            ASSERT_TRUE(IsUtf8(utf8)) << a << " " << b;
        }
    }
}

TEST(Cp936, ValuesFromTheSiteAndTheFileComeBackByteForByte) {
    for (const std::string& bytes : {"\xAA\xA1\x5A\xFF\x80"s, "\xff\xfe\x80\x81\x30\xa1"s,
                                     "A1\xff\xfe"
                                     "2\x80\x81"s}) {
        EXPECT_EQ(EncodeCp936(DecodeCp936(bytes)), bytes);
    }
}

// Decoded a slice at a time, as an answer is, bytes give the very text of a whole decoding: the
// slices end where characters end, trail bytes in the ASCII range and broken pairs included.
TEST(Cp936, DecodingASliceAtATimeGivesTheWholeText) {
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 random(936);
    std::string noise(1u << 20, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random() & 0xFF);
    }
    std::string pairs;
    while (pairs.size() < (1u << 20)) {
        // The 0x81 at the end of the pattern meets the 0x81 that starts the next copy, so
        // characters also form across the joins.
        pairs += "\x81\x40\xB0\xA1\xFF\x30\x81\x0A\xC0\xB6x\x81";
    }
    const std::stop_source running;
    for (const std::string& bytes : {noise, pairs, std::string(1u << 20, 'a') + "\xB0"}) {
        const std::optional<std::string> sliced = DecodeCp936(bytes, running.get_token());
        ASSERT_TRUE(sliced.has_value());
        // Compared inside EXPECT_TRUE so that a failure prints 16 bytes and not two texts of a
        // megabyte.
        EXPECT_TRUE(*sliced == DecodeCp936(bytes)) << "differs for " << bytes.substr(0, 16);
    }
}

// The stop is requested before the call, and the result is no text at all rather than the part
// decoded so far.
TEST(Cp936, AStopEndsDecodingWithNothing) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(DecodeCp936(std::string(1u << 20, 'x'), stop.get_token()), std::nullopt);
}

TEST(Cp936, AWindowShowsAByteThatDidNotDecodeAsAReplacementCharacter) {
    EXPECT_EQ(ShownText(DecodeCp936("A1\xff\xfe"
                                    "2\x80\x81")),
              "A1\uFFFD\uFFFD"
              "2\u20AC\uFFFD");
    EXPECT_EQ(ShownText("京\xF4\x8F\xBF\xBFz\U0010FFFF"), "京\uFFFDz\uFFFD");
    EXPECT_EQ(ShownText("\xF4\x8F"), "\xF4\x8F");  // no whole stand-in: left as it is
}

// What cannot be carried costs one "?" whatever its length: the four bytes of the emoji give one,
// and the stray C3 gives one without taking the z along.
TEST(Cp936, EncodeReplacesWhatItCannotCarry) {
    EXPECT_EQ(EncodeCp936("a\xF0\x9F\x98\x80z"), "a?z");  // an emoji
    EXPECT_EQ(EncodeCp936("a\xC3z"), "a?z");              // not UTF-8
    EXPECT_EQ(EncodeCp936("a\0b"s), "a\0b"s);
}

// The bytes of 京 are all above 0x7F and negative where char is signed; they must not be taken for
// controls.
TEST(Text, TrimRemovesBlanksAndControls) {
    EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
    EXPECT_EQ(TrimRight("  a \r\n"), "  a");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(" 京 "), "京");
}

TEST(Text, CaseChangesTouchAsciiLettersOnly) {
    EXPECT_EQ(AsciiUpper("a12345京ｂ"), "A12345京ｂ");
    EXPECT_EQ(AsciiLower("ABC违法代码Ｚ"), "abc违法代码Ｚ");
}

struct ReplaceCase {
    const char* name;
    std::string text, from, to, expected;
};

class ReplaceAllIgnoreCaseCases : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllIgnoreCaseCases, Replaces) {
    const auto& c = GetParam();
    EXPECT_EQ(ReplaceAllIgnoreCase(c.text, c.from, c.to), c.expected);
}

// In place, the same text comes out, whether the replacement is shorter or not.
TEST_P(ReplaceAllIgnoreCaseCases, ReplacesInPlace) {
    const auto& c = GetParam();
    std::string text = c.text;
    // The cases cover text that shrinks, keeps its length and grows ("aaa" becomes six letters),
    // each of which moves the remaining text differently.
    ReplaceAllIgnoreCaseInPlace(text, c.from, c.to);
    EXPECT_EQ(text, c.expected);
}

// Text already replaced is not searched again: removing "<td>" from "<<td>>" leaves "<>". After a
// NUL nothing is replaced, so the second blank of that case stays, and an empty pattern changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Text, ReplaceAllIgnoreCaseCases,
    ::testing::Values(
        ReplaceCase{"every occurrence", "a</td>b</td>", "</td>", "、", "a、b、"},
        ReplaceCase{"any case", "x</TR>y</tr>z</Tr>", "</tr>", "", "xyz"},
        ReplaceCase{"no rescan of the insert", "aaa", "a", "aa", "aaaaaa"},
        ReplaceCase{"insert makes a new match", "<<td>>", "<td>", "", "<>"},
        ReplaceCase{"NUL ends the search", "a a\0 a"s, " ", "", "aa\0 a"s},
        ReplaceCase{"empty pattern", "abc", "", "x", "abc"},
        ReplaceCase{"Chinese pattern", "若不为正常则显示红色字体正常", "正常", "",
                    "若不为则显示红色字体"},
        ReplaceCase{"CR LF pairs only", "a\r\nb\rc\nd", "\r\n", "", "ab\rc\nd"},
        ReplaceCase{"matches side by side", "</td></TD></td>x", "</td>", "、", "、、、x"},
        ReplaceCase{"a match at the start and at the end", "</td>a</td>", "</td>", "、", "、a、"},
        ReplaceCase{"as long as the pattern", "xAbx", "ab", "cd", "xcdx"}),
    testing::CaseName());

TEST(Text, LogStampIsLocalTime) {
    // In a POSIX time zone the sign is reversed: CST-8 lies eight hours ahead of UTC.
    testing::SetTimeZone("CST-8");
    // 2026-03-04 01:02:03 UTC is 09:02:03 in Shanghai.
    const auto when = std::chrono::system_clock::from_time_t(1772586123);
    EXPECT_EQ(LogStamp(when), "2026-03-04 09:02:03");
}

}  // namespace
}  // namespace quorvin
