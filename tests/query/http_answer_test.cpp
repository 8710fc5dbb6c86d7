// Answers read as pure functions on their bytes: header fields, chunked bodies de-chunked, and
// whether an answer has all come by its own framing.
#include "query/http_answer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/answer_shapes.h"
#include "tests/support/case_name.h"
#include "tests/support/fixtures.h"

namespace quorvin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Ends with its blank line, so whatever a case appends is body. `kChunked` below is built from it
// at start-up, so this definition has to stay above that one.
const std::string kHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

struct DechunkCase {
    const char* name;
    std::string answer;
    std::string expected;  // the same as `answer` when it is to be left as it came
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the type.
// Without it a failing parameter would be printed as the raw bytes of the struct.
void PrintTo(const DechunkCase& c, std::ostream* os) {
    *os << c.name;
}

class DechunkCases : public ::testing::TestWithParam<DechunkCase> {};

// `DechunkAnswer` gives back the whole answer, header section included, and all of it is compared:
// the `Transfer-Encoding` line stays in the result although the body is no longer chunked.
TEST_P(DechunkCases, Dechunks) {
    const DechunkCase& c = GetParam();
    EXPECT_EQ(DechunkAnswer(c.answer), c.expected);
}

const std::string kLfOnly = "HTTP/1.1 200 OK\nTransfer-Encoding: chunked\n\n";
const std::string kAnyCase = "HTTP/1.1 200 OK\r\ntransfer-encoding:  CHUNKED \r\n\r\n";
const std::string kGzip = "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n";
// The same codings as in `kGzip`, spread over two fields. A reader that looked at the last field
// alone would see just `chunked`, so the fields have to be judged together.
const std::string kTwoLines =
    "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n";
const std::string kInBody = "HTTP/1.1 200 OK\r\n\r\nTransfer-Encoding: chunked\r\n\r\n";
// 15 is the true length of the chunk-like body its case appends: 3 bytes of size line, 7 of data
// with its line end, 3 for the zero size and 2 for the blank line.
const std::string kLength = "HTTP/1.1 200 OK\r\nContent-Length: 15\r\n\r\n";

// A body that breaks the chunk format comes back wholly as it came, even after good chunks,
// whereas one that merely stops early gives the data so far. A trailing `1` may yet become a size,
// so that case yields `hello`; `5x` cannot, and everything is left untouched. `10000000000000000`
// is 2^64, one too many for 64 bits. `ffffffffffffffff` still fits and counts as cut short, so a
// size has to be compared with the bytes left: added to a position it would wrap.
INSTANTIATE_TEST_SUITE_P(
    HttpAnswer, DechunkCases,
    ::testing::Values(
        DechunkCase{"two chunks", kHead + "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
                    kHead + "hello world"},
        DechunkCase{"upper case hex and leading zeros", kHead + "00A\r\n0123456789\r\n0\r\n\r\n",
                    kHead + "0123456789"},
        DechunkCase{"chunk extensions and blanks after the size",
                    kHead + "5;name=\"v;x\"\r\nhello\r\n6 \t; x\r\n world\r\n0;last\r\n\r\n",
                    kHead + "hello world"},
        DechunkCase{"trailers", kHead + "5\r\nhello\r\n0\r\nExpires: 0\r\nX-Sum: 1\r\n\r\n",
                    kHead + "hello"},
        DechunkCase{"header name and value in any case", kAnyCase + "5\r\nhello\r\n0\r\n\r\n",
                    kAnyCase + "hello"},
        DechunkCase{"LF-only line ends", kLfOnly + "5\nhello\n0\n\n", kLfOnly + "hello"},
        DechunkCase{"zero-length last chunk alone", kHead + "0\r\n\r\n", kHead},
        DechunkCase{"line breaks inside the data", kHead + "7\r\na\r\n\r\nb\n\r\n0\r\n\r\n",
                    kHead + "a\r\n\r\nb\n"},
        DechunkCase{"boundary inside a double-byte character",
                    kHead + "1\r\n\xBB\r\n1\r\n\xFD\r\n0\r\n\r\n", kHead + "\xBB\xFD"},
        DechunkCase{"what follows the last chunk",
                    kHead + "5\r\nhello\r\n0\r\n\r\nHTTP/1.1 200 OK\r\n\r\n", kHead + "hello"},
        DechunkCase{"bad hex size", kHead + "5\r\nhello\r\nzz\r\nworld\r\n0\r\n\r\n",
                    kHead + "5\r\nhello\r\nzz\r\nworld\r\n0\r\n\r\n"},
        DechunkCase{"size with a sign", kHead + "+5\r\nhello\r\n0\r\n\r\n",
                    kHead + "+5\r\nhello\r\n0\r\n\r\n"},
        DechunkCase{"size line empty", kHead + "5\r\nhello\r\n\r\n0\r\n\r\n",
                    kHead + "5\r\nhello\r\n\r\n0\r\n\r\n"},
        DechunkCase{"size beyond 64 bits", kHead + "10000000000000000\r\nx\r\n0\r\n\r\n",
                    kHead + "10000000000000000\r\nx\r\n0\r\n\r\n"},
        DechunkCase{"data longer than its size", kHead + "3\r\nhello\r\n0\r\n\r\n",
                    kHead + "3\r\nhello\r\n0\r\n\r\n"},
        DechunkCase{"body not chunked at all", kHead + "<html>hello</html>",
                    kHead + "<html>hello</html>"},
        DechunkCase{"cut inside chunk data", kHead + "5\r\nhello\r\n6\r\n wo", kHead + "hello wo"},
        DechunkCase{"cut inside a size line", kHead + "5\r\nhello\r\n1", kHead + "hello"},
        DechunkCase{"cut before the data's line end", kHead + "5\r\nhello\r", kHead + "hello"},
        DechunkCase{"cut before the body", kHead, kHead},
        DechunkCase{"cut within the trailers",
                    kHead + "5\r\nhello\r\n0\r\nX-Sum: ", kHead + "hello"},
        DechunkCase{"cut after a bad size", kHead + "zz\r\nhel", kHead + "zz\r\nhel"},
        DechunkCase{"cut inside a bad size line", kHead + "5\r\nhello\r\n5x",
                    kHead + "5\r\nhello\r\n5x"},
        DechunkCase{"size beyond what arrived", kHead + "ffffffffffffffff\r\nhello",
                    kHead + "hello"},
        DechunkCase{"gzip, chunked", kGzip + "5\r\nhello\r\n0\r\n\r\n",
                    kGzip + "5\r\nhello\r\n0\r\n\r\n"},
        DechunkCase{"gzip and chunked on two lines", kTwoLines + "5\r\nhello\r\n0\r\n\r\n",
                    kTwoLines + "5\r\nhello\r\n0\r\n\r\n"},
        DechunkCase{"not chunked", kLength + "5\r\nhello\r\n0\r\n\r\n",
                    kLength + "5\r\nhello\r\n0\r\n\r\n"},
        DechunkCase{"chunked named in the body only", kInBody + "5\r\nhello\r\n0\r\n\r\n",
                    kInBody + "5\r\nhello\r\n0\r\n\r\n"},
        DechunkCase{"headers without their end",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"},
        DechunkCase{"empty answer", "", ""}),
    testing::CaseName());

// Wherever the reading ends, the text is what a plain answer cut there would give: a start of
// the page, never anything else.
TEST(HttpAnswer, AChunkedAnswerCutAnywhereGivesAStartOfItsPage) {
    const std::string plain = testing::ReadFixture("pages/violation_list.http");
    const std::string page(testing::BodyOf(plain));
    const std::string chunked = testing::Chunked(plain, testing::EveryNBytes(page.size(), 7));
    const size_t bodyStart = chunked.size() - testing::BodyOf(chunked).size();
    // An ASSERT, since the prefix check in the loop would also pass for a reader that gave back an
    // empty body each time.
    ASSERT_EQ(testing::BodyOf(DechunkAnswer(chunked)), page);
    for (size_t cut = bodyStart; cut < chunked.size(); ++cut) {
        const std::string dechunked = DechunkAnswer(chunked.substr(0, cut));
        const std::string_view text = testing::BodyOf(dechunked);
        ASSERT_TRUE(page.starts_with(text)) << "cut at " << cut;
        ASSERT_EQ(dechunked.substr(0, bodyStart), chunked.substr(0, bodyStart)) << "cut at " << cut;
    }
}

// Text that does not open with a status line gives no value. A missing reason phrase, as after
// 407, is allowed, but a letter among the digits, as in `2x0`, rejects the line.
TEST(HttpAnswer, StatusCodeIsReadFromAStatusLineOnly) {
    EXPECT_EQ(StatusCode("HTTP/1.1 200 Connection established\r\n\r\n"), 200);
    EXPECT_EQ(StatusCode("HTTP/1.0 403 Forbidden\r\nServer: x\r\n\r\n"), 403);
    EXPECT_EQ(StatusCode("HTTP/1.1 407\r\n\r\n"), 407);
    EXPECT_EQ(StatusCode("SSH-2.0-OpenSSH\r\n"), std::nullopt);
    EXPECT_EQ(StatusCode("HTTP/1.1 2x0 OK\r\n"), std::nullopt);
    EXPECT_EQ(StatusCode(""), std::nullopt);
}

TEST(HttpAnswer, HeaderValuesComeFromTheHeaderSectionOnlyInTheirOrder) {
    // Names match as a whole, so `Set-Cookie2` is passed over. LF alone also ends a line, a line
    // without a colon is skipped without ending the section, and the cookie after the blank line
    // belongs to the body.
    const std::string answer =
        "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nX-Other: x\r\nset-cookie:b=2\nSET-COOKIE:  c\r\n"
        "Set-Cookie2: d\r\nno colon line\r\n\r\nSet-Cookie: e=5\r\n";
    // Values are all that follows the colon, untrimmed, so a caller that minds the blanks has to
    // strip them.
    EXPECT_THAT(HeaderValues(answer, "Set-Cookie"), ElementsAre(" a=1", "b=2", "  c"));
    EXPECT_THAT(HeaderValues(answer, "Content-Length"), IsEmpty());
    EXPECT_THAT(HeaderValues("Set-Cookie: a=1\r\n\r\n", "Set-Cookie"), IsEmpty());  // status line
    // The unfinished last line counts too, so the last value of a cut answer may be only the start
    // of the real one.
    EXPECT_THAT(HeaderValues("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b", "Set-Cookie"),
                ElementsAre(" a=1", " b"));  // cut short inside the headers
}

// A header line that begins with a blank or a tab continues the field above: each fold, the
// line end and the blanks and tabs after it, becomes one blank.
TEST(HttpAnswer, HeaderValuesAreUnfolded) {
    // A fold belongs to the line directly above it, whatever that is: after the status line or a
    // line without a colon it is not joined to an earlier `X-Long`. In the value over three lines
    // the two folds shrink to one blank each and the blank after the colon stays, giving ` a, b,
    // c`.
    const struct {
        const char* name;
        std::string answer;
        std::vector<std::string> values;  // of X-Long
    } cases[] = {
        {"a folded field",
         "HTTP/1.1 200 OK\r\nX-Long:\r\n JSESSIONID=4F2A9C; Path=/\r\n\r\n",
         {" JSESSIONID=4F2A9C; Path=/"}},
        {"a value over three lines",
         "HTTP/1.1 200 OK\r\nX-Long: a,\r\n  b,\r\n   c\r\nX-Long: d\r\n\r\n",
         {" a, b, c", " d"}},
        {"a fold with a tab", "HTTP/1.1 200 OK\r\nX-Long: a\r\n\t \tb\r\n\r\n", {" a b"}},
        {"LF-only line ends", "HTTP/1.1 200 OK\nX-Long: a\n b\n\n", {" a b"}},
        {"a fold right after the status line",
         "HTTP/1.1 200 OK\r\n X-Long: a\r\nX-Long: b\r\n\r\n",
         {" b"}},
        {"a fold of another field",
         "HTTP/1.1 200 OK\r\nX-Long: a\r\nX-Other: x\r\n b\r\n\r\n",
         {" a"}},
        {"a fold after a line that is no field",
         "HTTP/1.1 200 OK\r\nX-Long: a\r\nno colon\r\n b\r\n\r\n",
         {" a"}},
        {"a body line with a blank first",
         "HTTP/1.1 200 OK\r\nX-Long: a\r\n\r\n b\r\nX-Long: c\r\n",
         {" a"}},
        {"cut short inside a fold", "HTTP/1.1 200 OK\r\nX-Long: a\r\n  b", {" a b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderValues(c.answer, "X-Long"), c.values) << c.name;
    }
}

TEST(HttpAnswer, SaysChunkedForTheOneCodingChunkedOnly) {
    // An empty element in the list is ignored, so the comma after `chunked` does not matter. Name
    // and value must match in full: `X-Transfer-Encoding` and `chunkedx` merely contain the wanted
    // words.
    const struct {
        const char* answer;
        bool chunked;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", true},
        {"HTTP/1.1 200 OK\r\nTRANSFER-ENCODING:Chunked\r\n\r\n", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked,\r\n\r\n", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", false},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\n\r\n", false},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunkedx\r\n\r\n", false},
        {"HTTP/1.1 200 OK\r\nX-Transfer-Encoding: chunked\r\n\r\n", false},
        {"HTTP/1.1 200 OK\r\n\r\n", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaysChunked(c.answer), c.chunked) << c.answer;
    }
}

struct FramingCase {
    const char* name;
    std::string answer;
    // How many of its first bytes make it whole by its framing; npos: it ends with the connection.
    size_t wholeAt;
};

void PrintTo(const FramingCase& c, std::ostream* os) {
    *os << c.name;
}

class FramingCases : public ::testing::TestWithParam<FramingCase> {};

// Fed as it would arrive, a byte at a time, and at once to a framing of its own.
TEST_P(FramingCases, IsWholeOnceItsLastByteHasCome) {
    const FramingCase& c = GetParam();
    // One framing is asked again and again, each time with all bytes from the first one on, not
    // just the new byte. What it remembers between calls must stay valid as the answer grows.
    AnswerFraming framing;
    for (size_t size = 1; size <= c.answer.size(); ++size) {
        ASSERT_EQ(framing.Whole(std::string_view(c.answer).substr(0, size)), size >= c.wholeAt)
            << "after " << size << " bytes";
    }
    // A new framing that sees everything in one call has to agree, so the verdict cannot depend on
    // how the bytes were split on their way.
    EXPECT_EQ(AnswerFraming().Whole(c.answer), c.answer.size() >= c.wholeAt);
}

// The largest `size_t`: no answer is that long, so `size >= wholeAt` stays false to the last byte.
constexpr size_t kNever = std::string::npos;
const std::string kHeadOfFive = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";
const std::string kChunked = kHead + "5;name=value\r\nhello\r\n3\r\n, w\r\n0\r\nX-Sum: 1\r\n\r\n";
const std::string kEarlyHints = "HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n";

// The plain numbers are byte counts. For the empty body, 17 for the status line, 19 for the length
// field and 2 for the blank line make 38. Where chunks override a length of 1, the head takes 66
// and the chunks 12, so 78. The 204 ends with its head although it states a length of 9. Lengths
// or chunks that make no sense leave the answer to end with the connection.
INSTANTIATE_TEST_SUITE_P(
    HttpAnswer, FramingCases,
    ::testing::Values(
        FramingCase{"content length", kHeadOfFive + "hello", kHeadOfFive.size() + 5},
        FramingCase{"bytes past the content length", kHeadOfFive + "hello world",
                    kHeadOfFive.size() + 5},
        FramingCase{"empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 38},
        FramingCase{"lines ended by LF, names in any case",
                    "HTTP/1.1 200 OK\ncontent-LENGTH:  2 \n\nok", 39},
        FramingCase{"a repeated length", "HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nok", 43},
        FramingCase{"chunked, with an extension and a trailer", kChunked, kChunked.size()},
        FramingCase{"chunked, its length ignored",
                    "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "2\r\nok\r\n0\r\n\r\n",
                    78},
        FramingCase{"chunk lines ended by LF", kLfOnly + "2\nok\n0\n\n", kLfOnly.size() + 8},
        FramingCase{"an interim answer before the final one", kEarlyHints + kHeadOfFive + "hello",
                    kEarlyHints.size() + kHeadOfFive.size() + 5},
        FramingCase{"no content", "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n", 46},
        FramingCase{"not modified", "HTTP/1.1 304 Not Modified\r\n\r\n", 29},
        FramingCase{"neither length nor chunks", "HTTP/1.1 200 OK\r\n\r\nhello", kNever},
        FramingCase{"another coding", kGzip + "2\r\nok\r\n0\r\n\r\n", kNever},
        FramingCase{"lengths that differ",
                    "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nokk", kNever},
        FramingCase{"a length that is no number", "HTTP/1.1 200 OK\r\nContent-Length: 2x\r\n\r\nok",
                    kNever},
        FramingCase{"a chunk size that is no number", kHead + "zz\r\nok\r\n0\r\n\r\n", kNever},
        FramingCase{"chunk data longer than its size", kHead + "1\r\nok\r\n0\r\n\r\n", kNever},
        FramingCase{"no status line", "hello\r\nContent-Length: 0\r\n\r\n", kNever}),
    testing::CaseName());

// Complete interim answers are dropped from the front, several in a row if need be. 101 stays,
// because what follows it is in the new protocol. Text cut inside an interim head, or without a
// status line, comes back unchanged.
TEST(HttpAnswer, InterimAnswersBeforeTheFinalOneAreDropped) {
    const std::string last = kHeadOfFive + "hello";
    EXPECT_EQ(WithoutInterimAnswers("HTTP/1.1 100 Continue\r\n\r\n" + kEarlyHints + last), last);
    EXPECT_EQ(WithoutInterimAnswers("HTTP/1.1 100 Continue\n\n" + last), last);
    EXPECT_EQ(WithoutInterimAnswers(last), last);
    const std::string switching = "HTTP/1.1 101 Switching Protocols\r\n\r\n" + last;
    EXPECT_EQ(WithoutInterimAnswers(switching), switching);
    const std::string cutShort = "HTTP/1.1 100 Continue\r\nX: 1\r\n";
    EXPECT_EQ(WithoutInterimAnswers(cutShort), cutShort);
    EXPECT_EQ(WithoutInterimAnswers("body"), "body");
}

TEST(HttpAnswer, AnAnswerCutShortIsNotWhole) {
    EXPECT_FALSE(AnswerFraming().Whole(kHeadOfFive + "hell"));
    // Without its final CRLF the zero chunk and the trailer are there, but the blank line that
    // ends the trailers is not.
    EXPECT_FALSE(AnswerFraming().Whole(kChunked.substr(0, kChunked.size() - 2)));
    EXPECT_FALSE(AnswerFraming().Whole("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"));
    // A header line that never ends is no framing: the answer ends with the connection.
    AnswerFraming framing;
    const std::string endless = "HTTP/1.1 200 OK\r\nX: " + std::string(200'000, 'x');
    EXPECT_FALSE(framing.Whole(endless));
    // The same framing is asked again, now with a complete head that states an empty body. That
    // would otherwise make the answer whole at this byte, but the earlier refusal has to hold.
    EXPECT_FALSE(framing.Whole(endless + "\r\nContent-Length: 0\r\n\r\n"));
}

}  // namespace
}  // namespace quorvin
