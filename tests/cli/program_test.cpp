// quorvin-query as a process against the stand-in site (a process too), and against scripted
// loopback sites where a test needs answers the stand-in does not give: its outputs, its exit
// statuses, its refusals, the site's names from config.ini, and its progress at a terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "base/text.h"
#include "cli/progress_line.h"
#include "cli/query_program.h"
#include "tests/cli/program_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/fixtures.h"
#include "tests/support/huge_cells.h"
#include "tests/support/loopback_server.h"
#include "tests/support/program_run.h"
#include "tests/support/site_process.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_certificates.h"
#include "tests/support/tls_loopback_server.h"
#include "tests/support/unresolvable_host.h"

namespace quorvin::cli {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::ordered_json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ProgramResult;
using testing::ProgramRun;
using testing::ReadFixture;
using testing::Reply;

// --- The sample vehicles, golden ---------------------------------------------------------------

struct SampleCase {
    const char* name;
    std::vector<std::string> args;
    // The file name also selects the checks: a name ending in .json adds the parsed ones.
    const char* golden;
};

void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << c.name;
}

// QueryProgramTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SampleVehicle : public QueryProgramTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(SampleVehicle, GivesTheGoldenOutput) {
    const ProgramResult result = Run(GetParam().args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");  // no progress where standard error is no terminal
    // Compares bytes, so spacing and key order count as well as the values.
    EXPECT_EQ(Masked(result.out), Golden(GetParam().golden));
    if (std::string_view(GetParam().golden).ends_with(".json")) {
        const std::vector<ordered_json> objects = JsonLines(result.out);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0].at("outcome"), "done");
        EXPECT_TRUE(objects[0].at("vehicle").is_object());
        // Parsing both sides also proves that the golden file itself is valid JSON.
        EXPECT_EQ(ordered_json::parse(Masked(result.out)),
                  ordered_json::parse(Golden(GetParam().golden)));
    }
}

// --json and --first stand before the vehicle in some rows and after it in others, and the two
// appear in both orders, so their position must not affect the output.
INSTANTIATE_TEST_SUITE_P(
    QueryProgram, SampleVehicle,
    ::testing::Values(
        SampleCase{"a12345_text", {"京", "A12345", "123456"}, "a12345.txt"},
        SampleCase{"a12345_json", {"--json", "京", "A12345", "123456"}, "a12345.json"},
        SampleCase{"b67890_text", {"沪", "B67890", "654321"}, "b67890.txt"},
        SampleCase{"b67890_json", {"沪", "B67890", "654321", "--json"}, "b67890.json"},
        SampleCase{"c24680_text", {"粤", "C24680", "135790"}, "c24680.txt"},
        SampleCase{"c24680_json", {"--json", "粤", "C24680", "135790"}, "c24680.json"},
        SampleCase{"e13579_text", {"苏", "E13579", "975310"}, "e13579.txt"},
        SampleCase{"e13579_json", {"--json", "苏", "E13579", "975310"}, "e13579.json"},
        // The window's four requests alone, and its three tables.
        SampleCase{"a12345_first_text", {"--first", "京", "A12345", "123456"}, "a12345_first.txt"},
        SampleCase{"a12345_first_json",
                   {"--json", "--first", "京", "A12345", "123456"},
                   "a12345_first.json"},
        SampleCase{"b67890_first_text", {"--first", "沪", "B67890", "654321"}, "b67890_first.txt"},
        SampleCase{"b67890_first_json",
                   {"沪", "B67890", "654321", "--json", "--first"},
                   "b67890_first.json"},
        SampleCase{"c24680_first_text", {"--first", "粤", "C24680", "135790"}, "c24680_first.txt"},
        SampleCase{"c24680_first_json",
                   {"--first", "--json", "粤", "C24680", "135790"},
                   "c24680_first.json"}),
    testing::CaseName());

// Every violation's detail is asked for, one request after another (the site's last answer,
// the same detail, serves them all), and summed; --first keeps to the window's four requests.
TEST_F(QueryProgramTest, EveryDetailIsAskedForUnlessFirstAlone) {
    const std::string detail = ReadFixture("pages/violation_detail.http");
    for (const bool first : {false, true}) {
        testing::LoopbackServer site(
            {Reply{""}, Reply{ReadFixture("pages/vehicle_unprocessed.http")},
             Reply{ReadFixture("pages/violation_list_three.http")}, Reply{detail}});
        std::vector<std::string> args = {"--json", "京", "A12345", "123456"};
        if (first) {
            args.insert(args.begin(), "--first");
        }
        const ProgramResult result = Run(args, "127.0.0.1:" + std::to_string(site.Port()));
        EXPECT_EQ(result.status, 0) << result.err;
        const std::vector<std::string> requests = site.Requests();
        ASSERT_EQ(requests.size(), first ? 4u : 6u);
        for (std::size_t row = 1; row < requests.size() - 3; ++row) {
            EXPECT_TRUE(requests[row + 3].starts_with(
                "GET /jgjww/wzcx/wzcx_detail.jsp?id=" + std::to_string(row + 1) + " "))
                << requests[row + 3];
        }
        const ordered_json object = JsonLines(result.out).at(0);
        EXPECT_EQ(object.at("totals").is_null(), first);
        if (!first) {
            EXPECT_EQ(object.at("violations").size(), 3u);
            EXPECT_EQ(object.at("totals").at("violations"), 3);
            EXPECT_EQ(object.at("totals").at("points"), 9);
            EXPECT_EQ(object.at("totals").at("fines"), 600);
        }
    }
}

// --- Batches -----------------------------------------------------------------------------------

const std::string kBatch =
    "# the family's cars\n"
    "京 A12345 123456\n"
    "\n"
    "京 A12345 123456 4\n"        // line 4: malformed
    "京 Z99999 000000  # sold\n"  // not known to the site
    "沪b67890 654321\r\n";        // the whole plate

// The parameter chooses the source of the batch: false for a file, true for standard input. Both
// must behave alike.
class Batch : public QueryProgramTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Batch, SkipsAMalformedLineAndGoesOnPastAnUnknownVehicle) {
    const bool fromStandardInput = GetParam();
    WriteText(Folder() / "batch.txt", kBatch);
    const ProgramResult result =
        fromStandardInput ? Run({"--json", "--batch", "-"}, std::nullopt, kBatch)
                          : Run({"--json", "--batch", (Folder() / "batch.txt").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "quorvin-query: line 4: expected PROVINCE PLATE ENGINE or WHOLE-PLATE ENGINE, found "
              "4 fields. The line is skipped.\n");
    const std::vector<ordered_json> objects = JsonLines(result.out);
    EXPECT_THAT(Outcomes(objects), ElementsAre("done", "halted", "done"));
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(ordered_json::parse(Masked(objects[0].dump())),
              ordered_json::parse(Golden("a12345.json")));
    EXPECT_EQ(objects[1].at("plate"), "京Z99999");
    EXPECT_EQ(objects[1].at("message"),
              "the site's answer to the vehicle lookup was not recognised (HTTP/1.1 200 OK)");
    EXPECT_EQ(objects[2].at("plate"), "沪B67890");
    EXPECT_EQ(objects[2].at("input").at("plate"), "沪b67890");
    EXPECT_EQ(objects[2].at("vehicle").at("plate"), "沪B67890");
}

// The generator gives readable test names, where a plain bool would be shown as a number or a
// truth value.
INSTANTIATE_TEST_SUITE_P(QueryProgram, Batch, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "stdin" : "file"; });

TEST_F(QueryProgramTest, ATextBatchSeparatesItsVehiclesByABlankLine) {
    // The first line starts with the byte order mark an editor may write.
    const ProgramResult result =
        Run({"--batch", "-"}, std::nullopt, "\xEF\xBB\xBF京 A12345 123456\n沪 B67890 654321\n");
    // Had the byte order mark been kept, the first field would not be a bare province character
    // and the line would be refused.
    EXPECT_EQ(result.status, 0) << result.err;
    // The separator stands between the two vehicles only; nothing follows the last one.
    EXPECT_EQ(Masked(result.out), Golden("a12345.txt") + "\n" + Golden("b67890.txt"));
}

// A batch with comments alone is valid input. With --json it prints nothing at all, not even an
// empty array.
TEST_F(QueryProgramTest, AnEmptyBatchRunsNothingAndIsDone) {
    const ProgramResult result = Run({"--json", "--batch", "-"}, std::nullopt, "# nothing yet\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
}

// A line longer than the bound is refused as malformed, only its start quoted, and the memory
// the program takes does not grow with it.
TEST_F(QueryProgramTest, AHugeBatchLineIsRefusedWithBoundedMemory) {
    const fs::path batch = Folder() / "huge.txt";
    {
        std::ofstream out(batch, std::ios::binary);
        out << "京 A12345 123456\n京 A12345 ";
        const std::string piece(1 << 20, '9');
        for (int i = 0; i < 100; ++i) {
            out << piece;
        }
        out << "\n沪 B67890 654321\n";
    }
    const ProgramResult result = Run({"--json", "--batch", batch.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "quorvin-query: line 2: longer than 1024 bytes ('京 A12345 "
              "999999999999999…'). The line is skipped.\n");
    EXPECT_THAT(Outcomes(JsonLines(result.out)), ElementsAre("done", "done"));
    EXPECT_LT(result.peakResidentBytes, 50LL << 20);
}

// Against pages of 30 MiB with cells of 15 MiB (of Chinese text: 22.5 MiB in UTF-8) the JSON line
// comes whole, each cell in it whole, and the program holds little more than its query's cells:
// the report goes out as it is made, and the log keeps a page's notice to its first
// kLogNoticeCharacters characters. (The line is read with each whole cell put as "CELL": a JSON
// parser takes the rest in no time.)
TEST_F(QueryProgramTest, HugeCellsComeWholeInTheJsonWithBoundedMemory) {
    constexpr std::size_t kCellBytes = 15 << 20;
    testing::HugeCellPages pages = testing::MakeHugeCellPages(kCellBytes);
    testing::LoopbackServer site({Reply{""}, Reply{std::move(pages.vehicle)},
                                  Reply{std::move(pages.list)}, Reply{std::move(pages.detail)}});
    const ProgramResult result =
        Run({"--json", "京A12345", "123456"}, "127.0.0.1:" + std::to_string(site.Port()));
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<ordered_json> lines =
        JsonLines(testing::Replaced(result.out, testing::HugeCellText(kCellBytes), "CELL"));
    ASSERT_EQ(lines.size(), 1u);
    const ordered_json& violation = lines[0].at("violations").at(0);
    for (const ordered_json* cell :
         {&lines[0].at("vehicle").at("plate_type"), &lines[0].at("vehicle").at("color"),
          &violation.at("place"), &violation.at("offence"), &violation.at("detail").at("offence"),
          &violation.at("detail").at("legal_basis")}) {
        EXPECT_EQ(*cell, "CELL");
    }
    const std::string notice = lines[0].at("log").at(1).get<std::string>();
    EXPECT_TRUE(notice.find("，系统提示：路口12路口12") != std::string::npos)
        << notice.substr(0, 80);
    EXPECT_TRUE(notice.ends_with("…")) << notice.substr(notice.size() - 80);
    EXPECT_EQ(Elided(notice, cli::kLogNoticeCharacters), notice);  // no longer than that
    if (!QUORVIN_SANITIZED) {  // whose allocator keeps what is freed a while
        EXPECT_LT(result.peakResidentBytes, 300LL << 20);
    }
}

// A FIFO and a shell's process substitution are read as they come, like standard input.
TEST_F(QueryProgramTest, ABatchFromAFifoOrAProcessSubstitution) {
    const fs::path fifo = Folder() / "batch.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&fifo] { std::ofstream(fifo) << "京 A12345 123456\n沪 B67890 654321\n"; });
    const ProgramResult fromFifo = Run({"--json", "--batch", fifo.string()});
    writer.join();
    EXPECT_EQ(fromFifo.status, 0) << fromFifo.err;
    EXPECT_THAT(Outcomes(JsonLines(fromFifo.out)), ElementsAre("done", "done"));

    const ProgramResult substituted = RunAlone(
        "/bin/bash",
        {"-c", "exec \"$0\" --config \"$1\" --json --batch <(printf '京 A12345 123456\\n')",
         kProgram, EmptyConfig().string()},
        {{"QUORVIN_SITE", "127.0.0.1:" + std::to_string(s_site->Port())}});
    EXPECT_EQ(substituted.status, 0) << substituted.err;
    EXPECT_THAT(Outcomes(JsonLines(substituted.out)), ElementsAre("done"));
}

// --- A site that cannot be reached ---------------------------------------------------------------

TEST_F(QueryProgramTest, AnUnreachableSiteIsGivenUpAtTheTimeLimit) {
    const testing::ClosedLoopbackPort closed;
    // The steady clock is used because a change of the system time must not affect the measured
    // span.
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult result = Run({"--json", "--timeout", "1", "京", "A12345", "123456"},
                                     "127.0.0.1:" + std::to_string(closed.Port()));
    // The time limit is the behaviour here: 1 s, with generous slack for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
    EXPECT_EQ(result.status, 1);
    const std::vector<ordered_json> objects = JsonLines(result.out);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].at("outcome"), "unreachable");
    EXPECT_EQ(objects[0].at("message"), "the query did not end within 1 s");
    // The key stays present with a null value when no vehicle row was received, so readers of the
    // JSON can rely on it.
    EXPECT_TRUE(objects[0].at("vehicle").is_null());
    const auto& log = objects[0].at("log");
    // Entries 0 and 1 are read next, so fewer than two must end the test here. No exact count is
    // asked for, as it may depend on how many attempts fit into the time limit.
    ASSERT_GE(log.size(), 2u);
    // A substring is enough, since the entries carry the changing time.
    EXPECT_THAT(log[0].get<std::string>(), HasSubstr("：机动车京A12345开始查询"));
    EXPECT_THAT(log[1].get<std::string>(), HasSubstr("，连接网站失败:111"));
}

// A site that takes the connection and then stalls, or sends its answer a byte at a time, was
// reached: the query halts, and says so, rather than calling the site unreachable.
TEST_F(QueryProgramTest, ASiteThatStallsOrDripsStoppedAnswering) {
    testing::LoopbackServer stalling({Reply{"", true, 0ms, false, true}});
    testing::LoopbackServer dripping(
        {Reply{ReadFixture("pages/vehicle_unprocessed.http"), true, 0ms, false, false, 1, 100ms}});
    for (const testing::LoopbackServer* site : {&stalling, &dripping}) {
        const ProgramResult result = Run({"--json", "--timeout", "2", "京", "A12345", "123456"},
                                         "127.0.0.1:" + std::to_string(site->Port()));
        EXPECT_EQ(result.status, 1);
        const std::vector<ordered_json> objects = JsonLines(result.out);
        ASSERT_EQ(objects.size(), 1u) << result.out;
        EXPECT_EQ(objects[0].at("outcome"), "halted");
        EXPECT_EQ(objects[0].at("message"), "the site stopped answering");
    }
}

// A QUORVIN_SITE of bytes that are not UTF-8 is refused, and the site's own names are used (here
// one that the resolver refuses without asking anyone): the JSON is UTF-8 and parses.
TEST_F(QueryProgramTest, TheJsonOfANonUtf8SiteParses) {
    WriteText(Folder() / "unresolvable.ini",
              "[Site]\r\nPortalHost=" + std::string(testing::kUnresolvableHost) + "\r\n");
    const ProgramResult result = RunAlone(
        kProgram, {"--json", "--config", (Folder() / "unresolvable.ini").string(), "京", "A1", "1"},
        {{"QUORVIN_SITE", "\xFF\xFE\xC3:80"}});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(IsUtf8(result.out));
    const std::vector<ordered_json> objects = JsonLines(result.out);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].at("outcome"), "halted");
}

// What a page's cells hold reaches a terminal only as visible escapes.
TEST_F(QueryProgramTest, AHostileCellShowsNoControlByteInTheText) {
    const std::string page =
        testing::Replaced(ReadFixture("pages/vehicle_unprocessed.http"), "\xC0\xB6\xC9\xAB",
                          "\x1B]0;owned\x07\x1B[2J\x7F\rforged");  // 蓝色, the colour
    testing::LoopbackServer site({Reply{""}, Reply{page},
                                  Reply{ReadFixture("pages/violation_list.http")},
                                  Reply{ReadFixture("pages/violation_detail.http")}});
    const ProgramResult result =
        Run({"京", "A12345", "123456"}, "127.0.0.1:" + std::to_string(site.Port()));
    EXPECT_EQ(result.status, 0) << result.err;
    for (const char c : result.out) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << static_cast<int>(byte);
    }
    // (The vehicle text's fields end at a CR: the rest goes to the next cell.)
    EXPECT_THAT(result.out, HasSubstr("  颜色：\\x1B]0;owned\\x07\\x1B[2J\\x7F\n"));
    EXPECT_THAT(result.out,
                HasSubstr("，系统提示：小型汽车、\\x1B]0;owned\\x07\\x1B[2J\\x7F\\rforged、"));
}

// --- Halted queries ------------------------------------------------------------------------------

TEST_F(QueryProgramTest, AHaltedQueryTellsWhy) {
    // A vehicle page with three fields: the row is filled as far as it goes, then the error.
    const std::string shortPage = testing::Replaced(
        ReadFixture("pages/vehicle_unprocessed.http"),
        "<td width=\"20%\" height=\"25\" align=center class=font121>2027-06-30</td>", "");
    testing::LoopbackServer shortSite({Reply{""}, Reply{shortPage}});
    testing::LoopbackServer movedSite(
        {Reply{"HTTP/1.1 301 Moved Permanently\r\nLocation: https://q.test/jgjww/\r\n\r\n"}});
    WriteText(Folder() / "invalid.ini",
              "[Site]\r\nPortalHost=" + std::string(testing::kUnresolvableHost) + "\r\n");
    testing::TlsLoopbackServer untrustedSite(testing::TestCertificate("self-signed"),
                                             testing::TestKey(), {""});
    WriteText(Folder() / "https.ini",
              "[Site]\r\nPortalHost=https://portal.quorvin-test.example\r\n");
    testing::LoopbackServer cutSite(
        {Reply{""}, Reply{"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n<html>"}});
    testing::LoopbackServer refusingProxy(
        {Reply{"HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n"}});
    const std::string proxy = "127.0.0.1:" + std::to_string(refusingProxy.Port());
    WriteText(Folder() / "proxy.ini",
              "[Site]\r\nPortalHost=https://portal.quorvin-test.example\r\n"
              "Proxy=" +
                  proxy + "\r\n");
    const struct {
        ProgramResult result;
        std::string message;
    } halts[] = {
        {Run({"--json", "京", "Z99999", "000000"}),
         "the site's answer to the vehicle lookup was not recognised (HTTP/1.1 200 OK)"},
        {Run({"--json", "京", "A12345", "123456"}, "127.0.0.1:" + std::to_string(shortSite.Port())),
         "List index out of bounds (3)"},
        {Run({"--json", "京", "A12345", "123456"}, "127.0.0.1:" + std::to_string(movedSite.Port())),
         "the site's answer to the vehicle lookup was not recognised (HTTP/1.1 301 Moved "
         "Permanently); the site moved it to https://q.test/jgjww/"},
        {RunAlone(kProgram,
                  {"--json", "--config", (Folder() / "invalid.ini").string(), "京", "A1", "1"},
                  {{"QUORVIN_SITE", std::nullopt}}),
         "the name " + std::string(testing::kUnresolvableHost) + " could not be looked up"},
        {RunAlone(kProgram,
                  {"--json", "--config", (Folder() / "https.ini").string(), "京", "A1", "1"},
                  {{"QUORVIN_SITE", "127.0.0.1:" + std::to_string(untrustedSite.Port())}}),
         "the certificate of portal.quorvin-test.example is not trusted"},
        {Run({"--json", "京", "A12345", "123456"}, "127.0.0.1:" + std::to_string(cutSite.Port())),
         "the site's answer to the vehicle lookup was cut short (HTTP/1.1 200 OK)"},
        {RunAlone(kProgram,
                  {"--json", "--config", (Folder() / "proxy.ini").string(), "京", "A1", "1"},
                  {{"QUORVIN_SITE", std::nullopt}}),
         "the proxy " + proxy + " refused the connection to the site (407)"},
    };
    for (const auto& halt : halts) {
        EXPECT_EQ(halt.result.status, 1) << halt.message;
        const std::vector<ordered_json> objects = JsonLines(halt.result.out);
        ASSERT_EQ(objects.size(), 1u) << halt.message;
        EXPECT_EQ(objects[0].at("outcome"), "halted");
        EXPECT_EQ(objects[0].at("message"), halt.message);
    }
    const ordered_json partRow = JsonLines(halts[1].result.out)[0].at("vehicle");
    EXPECT_EQ(partRow.at("inspection_valid_until"), "违法未处理");
    EXPECT_TRUE(partRow.at("status").is_null());
}

// --- Where the output goes -----------------------------------------------------------------------

// Runs quorvin-query against the stand-in site through sh, which gives its standard output the
// redirection `redirect` ("&-" closes it).
ProgramResult RunRedirected(const std::string& redirect, const std::vector<std::string>& args,
                            const std::string& site) {
    std::vector<std::string> shellArgs = {"-c", "exec \"$0\" \"$@\" >" + redirect, kProgram};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    ProgramRun run("/bin/sh", shellArgs,
                   {{"QUORVIN_SITE", site}, {"LC_ALL", "C.UTF-8"}, {"LANGUAGE", std::nullopt}});
    return run.Wait(60s);
}

// With standard output closed, the first socket would take its descriptor, and the report would
// go to the site: the site must receive the requests alone.
TEST_F(QueryProgramTest, AClosedStandardOutputSendsNothingButTheRequestsToTheSite) {
    testing::LoopbackServer site({Reply{""}, Reply{ReadFixture("pages/vehicle_unprocessed.http")},
                                  Reply{ReadFixture("pages/violation_list.http")},
                                  Reply{ReadFixture("pages/violation_detail.http")}});
    const ProgramResult result = RunRedirected(
        "&-", {"--config", EmptyConfig().string(), "--json", "京", "A12345", "123456"},
        "127.0.0.1:" + std::to_string(site.Port()));
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> requests = site.Requests();
    ASSERT_EQ(requests.size(), 4u);
    for (const std::string& request : requests) {
        EXPECT_TRUE(request.starts_with("GET ") || request.starts_with("POST ")) << request;
        EXPECT_EQ(request.find("\"outcome\""), std::string::npos) << request;
        EXPECT_EQ(request.find("查询日志"), std::string::npos);
    }
}

TEST_F(QueryProgramTest, AReportThatCannotBeWrittenIsAnError) {
    const std::vector<std::vector<std::string>> runs = {
        {"--config", EmptyConfig().string(), "--json", "京", "A12345", "123456"},
        {"--config", EmptyConfig().string(), "--first", "京", "A12345", "123456"},
        {"--help"}};
    for (const std::vector<std::string>& args : runs) {
        const ProgramResult result =
            RunRedirected("/dev/full", args, "127.0.0.1:" + std::to_string(s_site->Port()));
        EXPECT_EQ(result.status, 1) << args[args.size() > 2 ? 2 : 0];
        EXPECT_EQ(result.err, "quorvin-query: cannot write the report: No space left on device.\n");
    }
}

// Interrupted while a long line is on its way into a pipe that takes no more for now, the program
// ends once the line is written whole, when the pipe is read again.
TEST_F(QueryProgramTest, AnInterruptionEndsTheProgramAfterAWholeLine) {
    const std::string longColour(400 * 1024, 'x');
    const std::string page = testing::Replaced(
        testing::Replaced(ReadFixture("pages/vehicle_unprocessed.http"), "\xC0\xB6\xC9\xAB",
                          longColour),
        "<font color=red>\xCE\xA5\xB7\xA8\xCE\xB4\xB4\xA6\xC0\xED</font>",
        "\xD5\xFD\xB3\xA3");  // 违法未处理 becomes 正常: the query ends at the vehicle page
    testing::LoopbackServer site({Reply{""}, Reply{page}});
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const std::string siteAddress = "127.0.0.1:" + std::to_string(site.Port());
    const std::string config = EmptyConfig().string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe[1], STDOUT_FILENO);
        ::close(pipe[0]);
        ::close(pipe[1]);
        ::setenv("QUORVIN_SITE", siteAddress.c_str(), 1);
        ::execl(kProgram.c_str(), kProgram.c_str(), "--json", "--config", config.c_str(), "京",
                "A12345", "123456", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe[1]);
    // Until the pipe is full and the program waits on it (bounded).
    for (int i = 0; i < 500; ++i) {
        int queued = 0;
        if (::ioctl(pipe[0], FIONREAD, &queued) == 0 && queued >= 60 * 1024) {
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(100ms);
    ::kill(pid, SIGTERM);
    std::string out;
    char buffer[65536];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(JsonLines(out).at(0).at("vehicle").at("color"), longColour);
}

// --- The command line
// ------------------------------------------------------------------------------

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* error;
    // A refused command line points to --help; a file it names that cannot be used is no usage
    // error, and its message says why instead.
    bool hint = true;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class UsageError : public QueryProgramTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageError, EndsWithStatusTwoAndOneLineThatSaysWhy) {
    WriteText(Folder() / "bad-site.ini", "[Site]\r\nQueryHost=q.test/x\r\n");
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args) {
        arg = testing::Replaced(arg, "@FOLDER@", Folder().string());
    }
    const ProgramResult result = RunAlone(kProgram, args, {});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quorvin-query: " +
                              testing::Replaced(GetParam().error, "@FOLDER@", Folder().string()) +
                              (GetParam().hint ? " Try 'quorvin-query --help'.\n" : "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    QueryProgram, UsageError,
    ::testing::Values(
        UsageCase{"no_vehicle",
                  {},
                  "Expected PROVINCE PLATE ENGINE, WHOLE-PLATE ENGINE or --batch FILE."},
        UsageCase{"unknown_option", {"--fast", "京", "A1", "1"}, "Unknown option '--fast'."},
        UsageCase{"short_version", {"-v"}, "Unknown option '-v'."},
        UsageCase{"missing_value", {"--batch"}, "Missing value after '--batch'."},
        UsageCase{"bad_timeout",
                  {"--timeout", "soon", "京", "A1", "1"},
                  "Invalid value for '--timeout': 'soon' (a whole number of seconds, 1 or more)."},
        UsageCase{"bad_jobs",
                  {"--jobs", "many", "--batch", "-"},
                  "Invalid value for '--jobs': 'many' (a whole number from 1 to 16)."},
        UsageCase{"unknown_province",
                  {"X", "A1", "1"},
                  "'X' is not a province character (京, 津, 冀 ... 台)."},
        UsageCase{"vehicle_beside_batch",
                  {"--batch", "-", "京", "A1", "1"},
                  "Unexpected argument '京' beside --batch."},
        UsageCase{"missing_batch_file",
                  {"--batch", "@FOLDER@/none.txt"},
                  "cannot read the batch file '@FOLDER@/none.txt': No such file or directory.",
                  false},
        UsageCase{"missing_config",
                  {"--config", "@FOLDER@/none.ini", "京", "A1", "1"},
                  "cannot read config.ini '@FOLDER@/none.ini': No such file or directory.",
                  false},
        UsageCase{"config_not_a_file",
                  {"--config", "@FOLDER@", "京", "A1", "1"},
                  "cannot read config.ini '@FOLDER@': it is no file that can be read.",
                  false},
        UsageCase{"refused_site_name",
                  {"--config", "@FOLDER@/bad-site.ini", "京", "A1", "1"},
                  "@FOLDER@/bad-site.ini: [Site] QueryHost=\"q.test/x\" is not a host name, "
                  "NAME:PORT or https://NAME[:PORT].",
                  false}),
    testing::CaseName());

// A batch file that opens but gives no lines (a folder) ends the batch with the reason: it is
// no usage error, and whatever came before it stands.
TEST_F(QueryProgramTest, ABatchThatCannotBeReadSaysWhy) {
    const ProgramResult result = Run({"--json", "--batch", Folder().string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quorvin-query: cannot read the batch file '" + Folder().string() +
                              "': Is a directory.\n");
}

// Neither call names a vehicle, a config or a site, so both answers must work without them.
TEST_F(QueryProgramTest, HelpAndVersionAnswerOnStandardOutput) {
    const ProgramResult help = RunAlone(kProgram, {"--help"}, {});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, ::testing::StartsWith("Usage: quorvin-query [options] PROVINCE PLATE "
                                                "ENGINE\n"));
    EXPECT_EQ(help.err, "");
    const ProgramResult version = RunAlone(kProgram, {"--version"}, {});
    EXPECT_EQ(version.status, 0);
    // The version macro is a string literal joined to its neighbours at compile time, so the test
    // follows the version the build was given.
    EXPECT_EQ(version.out, "quorvin-query " QUORVIN_VERSION_TEXT "\n");
}

// --- The site's names from config.ini ------------------------------------------------------------

class SiteNames : public QueryProgramTest {
protected:
    // Runs `program` (with `args`) against a scripted site and returns the requests it sent.
    std::vector<std::string> Requests(const std::string& program,
                                      const std::vector<std::string>& args) {
        // One reply for each of the four stages, as a run that stopped early would leave fewer
        // requests to compare. The vehicle and list pages are needed because the later stages
        // build on them.
        testing::LoopbackServer site({
            Reply{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
            Reply{ReadFixture("pages/vehicle_unprocessed.http")},
            Reply{ReadFixture("pages/violation_list.http")},
            Reply{ReadFixture("pages/violation_detail.http")},
        });
        const ProgramResult result =
            RunAlone(program, args, {{"QUORVIN_SITE", "127.0.0.1:" + std::to_string(site.Port())}});
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(result.status, 0) << result.err;
        return site.Requests();
    }

    // The recorded requests are numbered from 0 in the order they are sent, the same order in
    // which the server lists them.
    static std::vector<std::string> GoldenRequests() {
        std::vector<std::string> golden;
        for (int stage = 0; stage < 4; ++stage) {
            golden.push_back(
                ReadFixture("requests/other_hosts/request" + std::to_string(stage) + ".http"));
        }
        return golden;
    }

    // The [Car] section in front checks that [Site] is found when it isn't the first section. The
    // two hosts differ, so using one in place of the other changes the requests.
    const std::string m_siteSection =
        "[Car]\r\nCarCode=A12345\r\n[Site]\r\nPortalHost=portal.quorvin-test.example\r\n"
        "QueryHost=203.0.113.7\r\n";
};

TEST_F(SiteNames, FromTheConfigGivenGoIntoEveryRequestByteForByte) {
    WriteText(Folder() / "site.ini", m_siteSection);
    // The lower-case plate and the non-ASCII character in the engine number make the comparison
    // cover their conversion and encoding as well as the host names.
    EXPECT_EQ(Requests(kProgram,
                       {"--config", (Folder() / "site.ini").string(), "京", "a12345", "12345六"}),
              GoldenRequests());
}

TEST_F(SiteNames, ComeFromTheConfigBesideAPortableProgram) {
    fs::create_directory(Folder() / "portable");
    const fs::path program = Folder() / "portable" / "quorvin-query";
    // The program is copied into a folder of its own because the config is looked for beside the
    // executable. The copy keeps the permission bits, so it can be run.
    fs::copy_file(kProgram, program);
    WriteText(Folder() / "portable" / "config.ini", m_siteSection);
    // No --config is given here; with one, the file beside the program would not be put to the
    // test.
    EXPECT_EQ(Requests(program.string(), {"京", "a12345", "12345六"}), GoldenRequests());
}

// --- Progress ------------------------------------------------------------------------------------

struct TerminalRun {
    // Stays at -1 unless the program exits by itself, so an end by signal can't pass for a status.
    int status = -1;
    std::string terminal;  // what standard error, a terminal, showed
    std::string out;       // standard output, a file
};

// Runs quorvin-query with its standard error on a new pseudo-terminal and its standard output in
// a file, reading the terminal until the program ends (at most 60 s). With `interruptAt`, the
// program is sent SIGINT, as Ctrl+C does, once the terminal shows that text.
TerminalRun RunAtATerminal(const std::vector<std::string>& args, const std::string& site,
                           const std::string& interruptAt = {}) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    ::grantpt(master);
    ::unlockpt(master);
    const std::string terminal = ::ptsname(master);
    std::FILE* out = std::tmpfile();
    std::vector<std::string> argv{kProgram};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int slave = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
        ::dup2(slave, STDERR_FILENO);
        ::dup2(::fileno(out), STDOUT_FILENO);
        ::close(master);
        ::setenv("QUORVIN_SITE", site.c_str(), 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::execv(kProgram.c_str(), pointers.data());
        ::_exit(127);
    }
    TerminalRun run;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    int status = 0;
    bool ended = false;
    bool interrupted = false;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{master, POLLIN, 0};
        char buffer[4096];
        if (::poll(&ready, 1, 50) > 0) {
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got > 0) {
                run.terminal.append(buffer, static_cast<std::size_t>(got));
                if (!interruptAt.empty() && run.terminal.find(interruptAt) != std::string::npos) {
                    ::kill(pid, SIGINT);
                    interrupted = true;
                }
                continue;
            }
        }
        if (ended) {
            break;  // ended, and nothing more to read
        }
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    run.status = WIFEXITED(status)     ? WEXITSTATUS(status)
                 : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                       : -1;
    EXPECT_EQ(interrupted, !interruptAt.empty());
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) {
        run.out.push_back(static_cast<char>(c));
    }
    std::fclose(out);
    ::close(master);
    return run;
}

// Uses the shared site and the same vehicle as the golden text case, so the only difference is the
// terminal on standard error.
TEST_F(QueryProgramTest, ATerminalSeesTheVehicleAndItsStageOnOneRewrittenLine) {
    const TerminalRun run =
        RunAtATerminal({"--config", EmptyConfig().string(), "京", "A12345", "123456"},
                       "127.0.0.1:" + std::to_string(s_site->Port()));
    EXPECT_EQ(run.status, 0);
    // The golden file was met without a terminal as well, which shows that progress never mixes
    // into standard output.
    EXPECT_EQ(Masked(run.out), Golden("a12345.txt"));  // the results alone
    for (const char* stage :
         {"portal page", "vehicle lookup", "violation list", "violation detail"}) {
        // The carriage return before the plate takes the cursor back to the start, so each stage
        // overwrites the one before it.
        EXPECT_THAT(run.terminal, HasSubstr(std::string("\r京A12345: ") + stage));
    }
    EXPECT_EQ(run.terminal.find('\n'), std::string::npos);  // one line, rewritten
    EXPECT_THAT(run.terminal, ::testing::EndsWith("\r"));   // and left blank
}

// Ctrl+C ends the program as it would any other, and leaves the terminal's line blank.
TEST_F(QueryProgramTest, CtrlCClearsTheProgressLine) {
    testing::LoopbackServer stalling({Reply{"", true, 0ms, false, true}});
    const TerminalRun run =
        RunAtATerminal({"--config", EmptyConfig().string(), "京", "A12345", "123456"},
                       "127.0.0.1:" + std::to_string(stalling.Port()), "京A12345: portal page");
    EXPECT_EQ(run.status, 128 + SIGINT);
    EXPECT_THAT(run.terminal,
                ::testing::EndsWith(
                    "\r" + std::string(TerminalColumns("京A12345: portal page"), ' ') + "\r"));
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace quorvin::cli
