// The query's record: its rows and log as the engine writes them, the inputs a query takes once,
// and how a query ended.
#include "query/query_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log_stamp.h"
#include "base/text.h"
#include "query/query_engine.h"
#include "query/result_tables.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_server.h"
#include "tests/support/query_driver.h"
#include "tests/support/recording_view.h"

namespace quorvin {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::LoopbackServer;
using testing::ReadFixture;
using testing::RecordingView;
using testing::Replaced;
using testing::Reply;
using ::testing::SizeIs;

// A fixed time for the engine's clock, so the stamp at the head of a log line can be compared
// exactly.
const auto kRecordNow = std::chrono::system_clock::from_time_t(1772586123);

TEST(RecordWriter, RowsFillLeftToRightUpToTheLastColumnAndTheViewSeesEveryCell) {
    QueryRecord record;
    RecordingView view;
    RecordWriter writer(record, view);
    // AddRow returns the index of the row it made, 0 for the first. This row is left as made, so
    // it shows that a new row starts with one cell, the empty caption.
    EXPECT_EQ(writer.AddRow(ResultTable::Violation), 0);
    const int row = writer.AddRow(ResultTable::Violation);
    writer.SetCaption(ResultTable::Violation, row, "1");
    // SetCaption fills the cell the row already has, and each AppendSubItem adds the next one to
    // its right. With the caption and four cells the row has its five columns, so the fifth append
    // must leave both the record and the view unchanged.
    for (const char* cell : {"a", "b", "c", "d", "beyond the last column"}) {
        writer.AppendSubItem(ResultTable::Violation, row, cell);
    }
    const std::vector<Row> expected = {{""}, {"1", "a", "b", "c", "d"}};
    EXPECT_EQ(record.Rows(ResultTable::Violation), expected);
    EXPECT_EQ(view.Rows(ResultTable::Violation), expected);
    EXPECT_TRUE(record.Rows(ResultTable::Vehicle).empty());
}

TEST(RecordWriter, TheLogKeepsItsLastLinesAndTheViewSeesEveryOne) {
    QueryRecord record;
    RecordingView view;
    RecordWriter writer(record, view);
    for (int line = 0; line < kLogLineLimit + 5; ++line) {
        writer.AppendLogLine("line " + std::to_string(line));
    }
    ASSERT_THAT(record.log, SizeIs(kLogLineLimit));
    EXPECT_EQ(record.log.front(), "line 5");
    EXPECT_EQ(record.log.back(), "line " + std::to_string(kLogLineLimit + 4));
    EXPECT_THAT(view.log, SizeIs(kLogLineLimit + 5));
}

// Options that send the engine to a server on this machine and fix its clock at kRecordNow. The
// port comes from a running LoopbackServer, so the server has to be made before the engine.
EngineOptions SiteOptions(int port) {
    EngineOptions options;
    options.site = SiteAddress{"127.0.0.1", port};
    options.connectBound = 2s;
    options.readBound = 2s;
    options.clock = [] { return kRecordNow; };
    return options;
}

// Every stage uses the inputs as the query took them at its start: the start line as typed, the
// vehicle lookup trimmed, the vehicle page looked for trimmed and upper-cased.
TEST(QueryRecord, TheInputsTakenAtTheStartServeEveryStage) {
    // The portal's answer may be empty: the query goes on to the vehicle request all the same. No
    // third answer is needed, because a vehicle with nothing unprocessed ends the query there.
    LoopbackServer server({Reply{""}, Reply{ReadFixture("pages/vehicle_normal.http")}});
    RecordingView view;
    QueryEngine engine(view, SiteOptions(server.Port()));
    // The blanks around the plate, the lower-case letter, and the blank and tab around the last
    // input tell the typed, trimmed and upper-cased forms apart in the checks below.
    const QueryInputs inputs{"沪", 8, " b67890 ", " 65432一\t"};
    engine.ResetQuery(inputs);
    ASSERT_TRUE(testing::RunQuery(engine, view));
    const QueryRecord& record = engine.Record();
    EXPECT_EQ(record.inputs.plate, inputs.plate);
    // Both blanks around b67890 are those typed with the plate; the start line adds none of its
    // own.
    EXPECT_EQ(record.log.front(), LogStamp(kRecordNow) + "：机动车沪 b67890 开始查询");
    // Request 0 went to the portal, so the vehicle lookup is request 1. Its body comes last, which
    // lets ends_with check the whole form, in CP936 bytes because of the Chinese character. The
    // plate is trimmed there but stays in lower case.
    const std::string request = server.Requests().at(1);
    EXPECT_TRUE(request.ends_with(EncodeCp936("sf=31&carno=b67890&fdjh=65432一")));
    EXPECT_EQ(record.outcome, QueryOutcome::Done);
    ASSERT_THAT(record.Rows(ResultTable::Vehicle), SizeIs(1));
    // The caption is the region followed by the plate, trimmed and upper-cased, the same text the
    // vehicle page was searched for.
    EXPECT_EQ(record.Rows(ResultTable::Vehicle)[0][0], "沪B67890");
}

struct OutcomeCase {
    // Also becomes part of the test's name, where GoogleTest takes letters, digits and underscores
    // and needs each name to differ.
    const char* name;
    std::vector<std::string> pages;  // the answers to the portal, vehicle, list, detail requests
    QueryOutcome outcome;
    QueryHalt::Cause cause;
    // Compared for halted queries alone; the cases that end as Done put Stage::None here.
    Stage stage;        // where it halted
    const char* error;  // the halt's error
    // Indexed by TableIndex: vehicle, violation, violation detail.
    size_t rows[3];     // in each table
};

class QueryOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(QueryOutcomes, TheRecordSaysHowTheQueryEnded) {
    const OutcomeCase& c = GetParam();
    std::vector<Reply> replies;
    for (const std::string& page : c.pages) {
        replies.push_back(Reply{page});
    }
    LoopbackServer server(replies);
    RecordingView view;
    QueryEngine engine(view, SiteOptions(server.Port()));
    engine.ResetQuery({"京", 0, "A12345", "123456"});
    // A row with too few fields makes the engine throw out of RunQuery. Catching it here lets the
    // checks below run on the record, which must tell the same ending. RunQuery's result is left
    // unread for the same reason: the record alone has to say how the query ended.
    try {
        testing::RunQuery(engine, view);
    } catch (const ListIndexError&) {
        // the error box's message; the record keeps it too
    }
    const QueryRecord& record = engine.Record();
    EXPECT_EQ(record.outcome, c.outcome);
    EXPECT_EQ(record.halt.cause, c.cause);
    EXPECT_EQ(record.halt.error, c.error);
    if (c.outcome == QueryOutcome::Halted) {
        EXPECT_EQ(record.halt.stage, c.stage);
    }
    // Halted queries are counted too, since rows written before a halt stay in the record.
    for (const ResultTable table : kResultTables) {
        EXPECT_THAT(record.Rows(table), SizeIs(c.rows[TableIndex(table)])) << TableIndex(table);
    }
    // The ticking must have stopped however the query ended, also when an exception cut it short.
    EXPECT_FALSE(view.ticking);
}

// A head with no body. It serves as the portal's answer, and in one case as a violation list that
// lacks the phrase the engine looks for.
const std::string kPortal = "HTTP/1.1 200 OK\r\n\r\n";

// The number of pages follows how far each query gets. The "normal" fixture names another plate,
// so that is replaced, in the page's own CP936 bytes, by the plate the test asks for; otherwise
// the page would not be recognised. In the last case the status cell is removed from the list,
// leaving fields 0 to 3: the row is added and filled, then reading field 4 fails, so one violation
// row remains and no detail is asked for.
INSTANTIATE_TEST_SUITE_P(
    Record, QueryOutcomes,
    ::testing::Values(OutcomeCase{"unprocessed",
                                  {kPortal, ReadFixture("pages/vehicle_unprocessed.http"),
                                   ReadFixture("pages/violation_list.http"),
                                   ReadFixture("pages/violation_detail.http")},
                                  QueryOutcome::Done,
                                  QueryHalt::Cause::None,
                                  Stage::None,
                                  "",
                                  {1, 1, 1}},
                      OutcomeCase{
                          "normal",
                          {kPortal, Replaced(ReadFixture("pages/vehicle_normal.http"),
                                             EncodeCp936("沪B67890"), EncodeCp936("京A12345"))},
                          QueryOutcome::Done,
                          QueryHalt::Cause::None,
                          Stage::None,
                          "",
                          {1, 0, 0}},
                      OutcomeCase{"unknown_vehicle",
                                  {kPortal, "HTTP/1.1 200 OK\r\n\r\nno such vehicle"},
                                  QueryOutcome::Halted,
                                  QueryHalt::Cause::PageNotRecognised,
                                  Stage::Vehicle,
                                  "",
                                  {0, 0, 0}},
                      OutcomeCase{"list_without_its_phrase",
                                  {kPortal, ReadFixture("pages/vehicle_unprocessed.http"), kPortal},
                                  QueryOutcome::Halted,
                                  QueryHalt::Cause::PageNotRecognised,
                                  Stage::ViolationList,
                                  "",
                                  {1, 0, 0}},
                      OutcomeCase{"list_with_too_few_fields",
                                  {kPortal, ReadFixture("pages/vehicle_unprocessed.http"),
                                   Replaced(ReadFixture("pages/violation_list.http"),
                                            EncodeCp936("<td>未处理</td>"), "")},
                                  QueryOutcome::Halted,
                                  QueryHalt::Cause::Error,
                                  Stage::ViolationList,
                                  "List index out of bounds (4)",
                                  {1, 1, 0}}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvin
