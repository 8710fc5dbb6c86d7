// quorvin-query's batches as a fleet runs them: files in the encodings Windows editors save, a
// site that is down, a deadline for the whole run, vehicles queried at once with their results
// in the batch's order, the exit status that alerts, and the output without the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "tests/cli/program_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/loopback_server.h"
#include "tests/support/unresolvable_host.h"

namespace quorvin::cli {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::Reply;

// UTF-16 of ASCII and the few characters these batches hold.
std::string Utf16(std::string_view utf8, bool bigEndian) {
    std::string bytes;
    for (std::size_t at = 0; at < utf8.size();) {
        char16_t unit = static_cast<unsigned char>(utf8[at]);
        std::size_t length = 1;
        if (utf8.substr(at).starts_with("京")) {
            unit = u'京';
            length = 3;
        } else if (utf8.substr(at).starts_with("沪")) {
            unit = u'沪';
            length = 3;
        }
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        at += length;
    }
    return bytes;
}

const std::string kLines = "京 A12345 123456\r\n沪B67890 654321\r\n";

struct EncodingCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> plates;  // as the site shows them, in the batch's order
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class BatchEncoding : public QueryProgramTest,
                      public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(BatchEncoding, IsReadFromAFileAndFromStandardInput) {
    WriteText(Folder() / "cars.txt", GetParam().bytes);
    for (const bool fromStandardInput : {false, true}) {
        const ProgramResult result =
            fromStandardInput ? Run({"--json", "--batch", "-"}, std::nullopt, GetParam().bytes)
                              : Run({"--json", "--batch", (Folder() / "cars.txt").string()});
        EXPECT_EQ(result.err, "") << (fromStandardInput ? "standard input" : "file");
        std::vector<std::string> plates;
        for (const ordered_json& object : JsonLines(result.out)) {
            plates.push_back(object.at("plate"));
        }
        EXPECT_EQ(plates, GetParam().plates) << (fromStandardInput ? "standard input" : "file");
    }
}

INSTANTIATE_TEST_SUITE_P(QueryProgram, BatchEncoding,
                         ::testing::Values(EncodingCase{"utf8", kLines, {"京A12345", "沪B67890"}},
                                           EncodingCase{"utf8_with_a_byte_order_mark",
                                                        "\xEF\xBB\xBF" + kLines,
                                                        {"京A12345", "沪B67890"}},
                                           EncodingCase{"utf16_little_endian",
                                                        "\xFF\xFE" + Utf16(kLines, false),
                                                        {"京A12345", "沪B67890"}},
                                           EncodingCase{"utf16_big_endian",
                                                        "\xFE\xFF" + Utf16(kLines, true),
                                                        {"京A12345", "沪B67890"}},
                                           EncodingCase{"gbk",
                                                        "\xBE\xA9 A12345 123456\r\n\xBB\xA6"
                                                        "B67890 654321\r\n",
                                                        {"京A12345", "沪B67890"}}),
                         testing::CaseName());

// 鲁 in GBK, C2 B3, is also UTF-8 (for U+00B3): a file is looked through before it is read, so
// that its other lines tell its encoding; a stream can only go by what it has seen.
TEST_F(QueryProgramTest, AGbkFileIsTakenWholeAsGbk) {
    const std::string gbk = "\xC2\xB3 A12345 123456\n\xBE\xA9 A12345 123456\n";
    WriteText(Folder() / "cars.txt", gbk);
    const ProgramResult result = Run({"--json", "--batch", (Folder() / "cars.txt").string()});
    EXPECT_EQ(result.err, "");
    const std::vector<ordered_json> objects = JsonLines(result.out);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].at("plate"), "鲁A12345");
    EXPECT_EQ(objects[1].at("plate"), "京A12345");
    EXPECT_EQ(objects[1].at("outcome"), "done");
}

// A dead site costs one vehicle's time limit, not one for each vehicle; with --keep-trying each
// vehicle is tried for its own.
TEST_F(QueryProgramTest, ABatchStopsTryingOnceTheSiteWasUnreachableForAWholeTimeLimit) {
    const testing::ClosedLoopbackPort closed;
    const std::string site = "127.0.0.1:" + std::to_string(closed.Port());
    std::string batch;
    for (int i = 0; i < 100; ++i) {
        batch += "京 A12345 123456\n";
    }
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult result = Run({"--json", "--timeout", "1", "--batch", "-"}, site, batch);
    // About one time limit of 1 s, with room for a loaded machine; a hundred would take 100 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
    EXPECT_EQ(result.status, 1);
    const std::vector<ordered_json> objects = JsonLines(result.out);
    ASSERT_EQ(objects.size(), 100u);
    EXPECT_EQ(objects[0].at("message"), "the query did not end within 1 s");
    for (std::size_t i = 1; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i].at("outcome"), "unreachable");
        EXPECT_EQ(objects[i].at("message"),
                  "the site was unreachable for the previous vehicle; not tried");
        EXPECT_EQ(objects[i].at("log"), ordered_json::array());
    }

    const ProgramResult kept = Run({"--json", "--timeout", "1", "--keep-trying", "--batch", "-"},
                                   site, "京 A12345 123456\n沪 B67890 654321\n");
    EXPECT_THAT(Outcomes(JsonLines(kept.out)), ElementsAre("unreachable", "unreachable"));
    for (const ordered_json& object : JsonLines(kept.out)) {
        EXPECT_EQ(object.at("message"), "the query did not end within 1 s");
    }
}

// Vehicles queried at once that all find the site unreachable stop the rest as one would.
TEST_F(QueryProgramTest, VehiclesUnderWayAtOnceThatCannotReachTheSiteStopTheRest) {
    const testing::ClosedLoopbackPort closed;
    const std::string site = "127.0.0.1:" + std::to_string(closed.Port());
    const ProgramResult result =
        Run({"--json", "--timeout", "1", "--jobs", "2", "--batch", "-"}, site,
            "京 A12345 123456\n京 A12345 123456\n京 A12345 123456\n");
    // Both started at once, neither reached the site: the third is not tried.
    EXPECT_THAT(Outcomes(JsonLines(result.out)),
                ElementsAre("unreachable", "unreachable", "unreachable"));
    EXPECT_EQ(JsonLines(result.out).at(2).at("message"),
              "the site was unreachable for the previous vehicle; not tried");
}

// --deadline bounds the whole run: the vehicle under way halts with the reason, the rest of the
// batch is left and the message says from which line.
TEST_F(QueryProgramTest, TheDeadlineEndsTheWholeRun) {
    testing::LoopbackServer stalling({Reply{"", true, 0ms, false, true}});
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult result =
        Run({"--json", "--deadline", "2", "--batch", "-"},
            "127.0.0.1:" + std::to_string(stalling.Port()),
            "京 A12345 123456\n# a comment\n沪 B67890 654321\n粤 C24680 135790\n");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);  // not the 60 s time limit
    EXPECT_EQ(result.status, 1);
    const std::vector<ordered_json> objects = JsonLines(result.out);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].at("outcome"), "halted");
    EXPECT_EQ(objects[0].at("message"), "the run's deadline came before the query ended");
    EXPECT_EQ(result.err,
              "quorvin-query: the deadline of 2 s came; the vehicles from line 3 on were not "
              "queried.\n");
}

// Vehicles queried at once come out in the batch's order, whichever ends first: 苏E13579 asks
// for five details, 沪B67890 for none, against a site that takes a while for each answer.
TEST(QueryProgramJobs, GiveTheirResultsInTheBatchsOrder) {
    const testing::SiteProcess slow(QUORVIN_STANDIN_SITE, 120, {"--answer-delay", "50"});
    const testing::TemporaryFolder folder;
    WriteText(folder.Path() / "empty.ini", "");
    const std::string batch =
        "苏 E13579 975310\n沪 B67890 654321\n京 Z99999 000000\n京A12345 123456\n"
        "沪 B67890 654321\n粤 C24680 135790\n沪 B67890 654321\n苏 E13579 975310\n";
    ProgramRun run(
        kProgram,
        {"--json", "--quiet", "--jobs", "8", "--config", (folder.Path() / "empty.ini").string(),
         "--batch", "-"},
        {{"QUORVIN_SITE", "127.0.0.1:" + std::to_string(slow.Port())}, {"LC_ALL", "C.UTF-8"}},
        batch);
    const ProgramResult result = run.Wait(60s);
    EXPECT_EQ(result.status, 1) << result.err;  // 京Z99999 is unknown to the site
    std::vector<std::string> plates;
    for (const ordered_json& object : JsonLines(result.out)) {
        plates.push_back(object.at("plate"));
        EXPECT_FALSE(object.contains("log"));
    }
    EXPECT_THAT(plates, ElementsAre("苏E13579", "沪B67890", "京Z99999", "京A12345", "沪B67890",
                                    "粤C24680", "沪B67890", "苏E13579"));
}

// For cron: 3 when a vehicle has an unprocessed violation, even beside a failed one; 0 or 1 as
// without the option otherwise.
TEST_F(QueryProgramTest, FailOnViolationAlertsWithStatusThree) {
    const struct {
        const char* batch;
        int status;
    } cases[] = {
        {"沪 B67890 654321\n", 0},
        {"沪 B67890 654321\n京 A12345 123456\n", 3},
        {"京 Z99999 000000\n粤C24680 135790\n", 3},
        {"京 Z99999 000000\n沪 B67890 654321\n", 1},
    };
    for (const auto& c : cases) {
        const ProgramResult result =
            Run({"--fail-on-violation", "--quiet", "--batch", "-"}, std::nullopt, c.batch);
        EXPECT_EQ(result.status, c.status) << c.batch;
        EXPECT_THAT(result.out, ::testing::Not(HasSubstr("查询日志")));
    }
}

TEST_F(QueryProgramTest, AQuietTextReportHasNoLog) {
    const ProgramResult result = Run({"--quiet", "京A12345", "123456"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string golden = Golden("a12345.txt");
    EXPECT_EQ(Masked(result.out), golden.substr(0, golden.find("查询日志\n")));
}

// The warning about a QUORVIN_SITE that is no address names the program, and shows what the
// environment gave as a terminal may be given it.
TEST_F(QueryProgramTest, AnUnusableQuorvinSiteIsReportedByName) {
    WriteText(Folder() / "unresolvable.ini",
              "[Site]\r\nPortalHost=" + std::string(testing::kUnresolvableHost) + "\r\n");
    const ProgramResult result =
        RunAlone(kProgram, {"--config", (Folder() / "unresolvable.ini").string(), "京", "A1", "1"},
                 {{"QUORVIN_SITE", "nowhere\x1B[2J"}});
    EXPECT_THAT(result.err, ::testing::StartsWith(
                                "quorvin-query: QUORVIN_SITE=\"nowhere\\x1B[2J\" is not HOST:PORT "
                                "or [IPV6-ADDRESS]:PORT; connecting to the site itself.\n"));
}

}  // namespace
}  // namespace quorvin::cli
