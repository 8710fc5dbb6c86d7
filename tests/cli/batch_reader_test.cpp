// A batch read a line at a time: its line ends, its byte order mark, a line too long to take,
// an input that comes a byte at a time, and an input that fails.
#include "cli/batch_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace quorvin::cli {
namespace {

// An input of `bytes`, handed out at most `piece` bytes a read.
ByteSource SourceOf(std::string bytes, std::size_t piece = 1 << 20) {
    // The remaining bytes are shared, so copies of the returned function go on from the same place
    // instead of each starting over.
    auto rest = std::make_shared<std::string>(std::move(bytes));
    return [rest, piece](char* buffer, std::size_t size) {
        // Once nothing remains, copy gives 0, and a read of 0 bytes without an error is the end of
        // the input.
        const std::size_t bytes = rest->copy(buffer, std::min(size, piece));
        rest->erase(0, bytes);
        return platform::InputRead{bytes};
    };
}

struct ReadLine {
    std::string text;
    bool tooLong = false;
    bool operator==(const ReadLine&) const = default;
};

// Cut to 40 bytes because some lines here are as long as the bound; the size tells them apart.
void PrintTo(const ReadLine& line, std::ostream* os) {
    *os << "\"" << line.text.substr(0, 40) << "\" (" << line.text.size() << " bytes"
        << (line.tooLong ? ", too long)" : ")");
}

std::vector<ReadLine> LinesOf(BatchReader& reader) {
    std::vector<ReadLine> lines;
    int number = 0;
    while (const std::optional<BatchLine> line = reader.Next()) {
        // Numbers must run from 1 without a gap, lines that are too long and empty lines included.
        EXPECT_EQ(line->number, ++number);
        lines.push_back({line->text, line->tooLong});
    }
    return lines;
}

struct InputCase {
    const char* name;
    std::string bytes;
    std::vector<ReadLine> lines;
};

void PrintTo(const InputCase& c, std::ostream* os) {
    *os << c.name;
}

class Lines : public ::testing::TestWithParam<InputCase> {};

TEST_P(Lines, AreTheInputsLinesWithoutTheirEnds) {
    // One byte a read splits every CR LF, byte order mark and Chinese character between reads;
    // seven makes the reads end at odd places within lines.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
        BatchReader reader(SourceOf(GetParam().bytes, piece));
        EXPECT_THAT(LinesOf(reader), ::testing::ElementsAreArray(GetParam().lines))
            << "read " << piece << " bytes at a time";
        EXPECT_FALSE(reader.Error());
    }
}

const std::string kLongest(kBatchLineBound, 'x');

// The bound counts a line without its end: kLongest with CR LF is two bytes over and still fits. A
// longer line keeps its first kBatchLineBound bytes, the rest is dropped up to the line feed, and
// "next" comes out whole. A byte order mark is removed from the first line only.
INSTANTIATE_TEST_SUITE_P(
    BatchReader, Lines,
    ::testing::Values(
        InputCase{"nothing", "", {}},
        InputCase{"lf_and_crlf", "京 A1 1\n沪 B2 2\r\n\n", {{"京 A1 1"}, {"沪 B2 2"}, {""}}},
        InputCase{"last_line_without_an_end", "京 A1 1\n沪 B2 2", {{"京 A1 1"}, {"沪 B2 2"}}},
        InputCase{"a_cr_inside_stays", "a\rb\n", {{"a\rb"}}},
        InputCase{"byte_order_mark_of_the_first_line",
                  "\xEF\xBB\xBF京 A1 1\n\xEF\xBB\xBF沪\n",
                  {{"京 A1 1"}, {"\xEF\xBB\xBF沪"}}},
        InputCase{"as_long_as_the_bound", kLongest + "\r\nnext\n", {{kLongest}, {"next"}}},
        InputCase{"longer_than_the_bound",
                  kLongest + "yz\r\nnext\n" + kLongest + "!",
                  {{kLongest, true}, {"next"}, {kLongest, true}}}),
    testing::CaseName());

TEST(BatchReader, KeepsNoMoreThanTheBoundOfAHugeLine) {
    std::size_t handedOut = 0;
    constexpr std::size_t kHuge = 64u << 20;
    BatchReader reader([&handedOut](char* buffer, std::size_t size) {
        // When all 64 MiB are handed out this gives 0, which ends the input.
        const std::size_t bytes = std::min(size, kHuge - handedOut);
        std::fill_n(buffer, bytes, 'x');
        handedOut += bytes;
        return platform::InputRead{bytes};
    });
    const std::optional<BatchLine> line = reader.Next();
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->tooLong);
    EXPECT_EQ(line->text.size(), kBatchLineBound);
    // Twice the bound leaves room for a string that grows by doubling, but not for one that held
    // the whole line.
    EXPECT_LE(line->text.capacity(), 2 * kBatchLineBound);
    // The reader has to read the rest of the line, though it keeps none of it, to find where the
    // line ends.
    EXPECT_EQ(handedOut, kHuge);
    EXPECT_FALSE(reader.Next());
}

TEST(BatchReader, EndsAtAFailedReadAndSaysWhy) {
    int reads = 0;
    BatchReader reader([&reads](char* buffer, std::size_t) {
        if (reads++ == 0) {
            // Eleven bytes are the eight of the first line, its line feed and two of the three
            // bytes of 沪, so the failure comes in the middle of a character.
            std::copy_n("京 A1 1\n沪", 11, buffer);
            return platform::InputRead{11};
        }
        return platform::InputRead{0, std::make_error_code(std::errc::io_error)};
    });
    const std::optional<BatchLine> first = reader.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "京 A1 1");
    EXPECT_FALSE(reader.Next());  // the line cut short by the failure is not taken
    EXPECT_EQ(reader.Error(), std::errc::io_error);
}

}  // namespace
}  // namespace quorvin::cli
