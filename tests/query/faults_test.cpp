// Answers a real site would not send: huge, broken, chunked. The engine must go on, handle what
// it can and never crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/text.h"
#include "query/query_engine.h"
#include "query/result_tables.h"
#include "tests/support/answer_shapes.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_server.h"
#include "tests/support/peak_memory.h"
#include "tests/support/query_driver.h"
#include "tests/support/recording_view.h"

namespace quorvin {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using ::testing::ElementsAre;
using testing::LoopbackServer;
using testing::ReadFixture;
using testing::RecordingView;
using testing::Replaced;
using testing::Reply;
using ::testing::SizeIs;
using Row = RecordingView::Row;

// Under Wine each 1024-byte receive is a round trip to the server: 30 MB take about 5 s alone
// and twice that beside other tests.
constexpr auto kReadBound = 30s;

class FaultsTest : public ::testing::Test {
protected:
    FaultsTest() {
        view.plate = "A12345";
        view.engine = "123456";
    }

    // One tick at `stage` against a server that answers `reply`.
    QueryEngine& TickAt(Stage stage, Reply reply) {
        server = std::make_unique<LoopbackServer>(std::vector<Reply>{std::move(reply)});
        EngineOptions options;
        options.site = SiteAddress{"127.0.0.1", server->Port()};
        options.connectBound = 2s;
        options.readBound = readBound;
        options.answerBound = answerBound;
        QueryState state;
        state.QueryStage = stage;
        engine = std::make_unique<QueryEngine>(view, options, state, view.Inputs());
        testing::Tick(*engine, view, kReadBound);
        return *engine;
    }

    RecordingView view;
    size_t answerBound = EngineOptions{}.answerBound;
    std::chrono::milliseconds readBound = kReadBound;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<QueryEngine> engine;
};

TEST_F(FaultsTest, ThirtyMegabyteAnswerIsHandledInASmallMultipleOfItsSize) {
    constexpr size_t kSize = 30u << 20;
    std::string page = ReadFixture("pages/vehicle_unprocessed.http");
    page.insert(page.find("<body>") + 6, std::string(kSize, ' '));
    const long long before = testing::PeakResidentBytes();
    TickAt(Stage::Vehicle, Reply{std::move(page)});
    const long long grownBytes = testing::PeakResidentBytes() - before;
    EXPECT_EQ(engine->State().QueryStage, Stage::ViolationList);
    EXPECT_THAT(view.Rows(ResultTable::Vehicle), SizeIs(1));
    // The server's copy, the bytes received and their decoding: about four times the answer.
    EXPECT_LT(grownBytes, static_cast<long long>(5 * kSize));
}

TEST_F(FaultsTest, AnAnswerBeyondItsBoundIsHandledAsFarAsItWasRead) {
    std::string page = ReadFixture("pages/vehicle_unprocessed.http");
    const size_t plate = page.find("A12345");
    answerBound = plate + 3;  // the page is cut inside the plate
    TickAt(Stage::Vehicle, Reply{page});
    EXPECT_TRUE(engine->State().Busy);  // not recognised: the query halts
    EXPECT_THAT(view.Rows(ResultTable::Vehicle), ::testing::IsEmpty());

    answerBound = page.size() - 1;  // one byte short: the page is recognised all the same
    TickAt(Stage::Vehicle, Reply{page});
    EXPECT_EQ(engine->State().QueryStage, Stage::ViolationList);
}

// A vehicle page that did not come whole halts the query saying why: the site stopped sending it
// within the reading bound, or closed the connection before its end.
TEST_F(FaultsTest, AHaltSaysWhetherThePageStoppedComingOrWasCutShort) {
    const std::string start = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n<html><body>";
    TickAt(Stage::Vehicle, Reply{start});
    EXPECT_EQ(engine->Record().halt.answerEnd, AnswerEnd::CutShort);
    ASSERT_FALSE(view.log.empty());
    EXPECT_THAT(view.log.back(),
                ::testing::EndsWith("网站返回的车辆信息页不完整，连接已中断（HTTP/1.1 200 OK）"));

    Reply stalled{start};
    stalled.holdOpen = true;
    readBound = 300ms;
    TickAt(Stage::Vehicle, stalled);
    EXPECT_EQ(engine->Record().halt.answerEnd, AnswerEnd::TimedOut);
    EXPECT_THAT(
        view.log.back(),
        ::testing::EndsWith("网站不再应答，车辆信息页未能在限定时间内传完（HTTP/1.1 200 OK）"));
}

TEST_F(FaultsTest, BrokenBytesGoThroughAsTheirStandIns) {
    const std::string page = ReadFixture("pages/vehicle_unprocessed.http");
    const std::string blue = "\xC0\xB6\xC9\xAB";  // 蓝色
    TickAt(Stage::Vehicle, Reply{Replaced(page, blue, "\xFF\xFF")});
    EXPECT_THAT(view.Rows(ResultTable::Vehicle),
                ElementsAre(Row{"京A12345", "小型汽车", DecodeCp936("\xFF\xFF"), "2027-06-30",
                                "违法未处理"}));
    EXPECT_EQ(engine->State().QueryStage, Stage::ViolationList);

    // A page cut inside a character, after the plate: the table's end is missing, so the text
    // cut out is empty and the row stops at its caption.
    view.tables.clear();
    EXPECT_THROW(TickAt(Stage::Vehicle, Reply{page.substr(0, page.find(blue) + 3)}),
                 ListIndexError);
    EXPECT_THAT(view.Rows(ResultTable::Vehicle), ElementsAre(Row{"京A12345"}));
    EXPECT_TRUE(engine->State().Busy);
}

TEST_F(FaultsTest, ANulByteEndsTheScrapedText) {
    const std::string page = ReadFixture("pages/vehicle_unprocessed.http");
    const std::string withNul = Replaced(page, "\xC0\xB6\xC9\xAB", "\xC0\xB6\0\xC9\xAB"s);
    EXPECT_THROW(TickAt(Stage::Vehicle, Reply{withNul}), ListIndexError);
    EXPECT_THAT(view.Rows(ResultTable::Vehicle), ElementsAre(Row{"京A12345", "小型汽车", "蓝"}));
    EXPECT_TRUE(engine->State().Busy);
}

// A chunked answer is de-chunked before it is decoded and searched: wherever a chunk ends, in a
// row, in the phrase that recognises the page or inside one of its characters, the page gives
// the rows of the same answer sent plain.
TEST_F(FaultsTest, ChunkedAnswersAreDechunkedWhereverAChunkEnds) {
    const std::string fixture = ReadFixture("pages/violation_list.http");
    const std::string_view page = testing::BodyOf(fixture);
    const size_t phrase = page.find("\xBB\xFD \xB7\xD6");  // "积 分"
    TickAt(Stage::ViolationList, Reply{fixture});
    const auto plainRows = view.Rows(ResultTable::Violation);
    ASSERT_THAT(plainRows, SizeIs(1));

    const struct {
        const char* name;
        size_t cut;
    } cases[] = {
        {"between cells", page.find("<td align=\"center\"  >")},
        {"inside the phrase", phrase + 3},
        {"inside a character of the phrase", phrase + 1},
    };
    for (const auto& c : cases) {
        view.tables.clear();
        TickAt(Stage::ViolationList, Reply{testing::Chunked(fixture, {c.cut})});
        EXPECT_EQ(engine->State().QueryStage, Stage::ViolationDetail) << c.name;
        EXPECT_EQ(view.Rows(ResultTable::Violation), plainRows) << c.name;
    }
}

TEST_F(FaultsTest, AChunkedAnswerBeyondItsBoundIsHandledAsFarAsItWasRead) {
    const std::string fixture = ReadFixture("pages/vehicle_unprocessed.http");
    const size_t plate = testing::BodyOf(fixture).find("A12345");
    const std::string chunked = testing::Chunked(fixture, {plate + 3});
    answerBound = chunked.find("A12\r\n") + 2;  // the page is cut inside the plate
    TickAt(Stage::Vehicle, Reply{chunked});
    EXPECT_TRUE(engine->State().Busy);
    EXPECT_THAT(view.Rows(ResultTable::Vehicle), ::testing::IsEmpty());

    answerBound = chunked.size() - 1;  // inside the last chunk: the page is whole
    TickAt(Stage::Vehicle, Reply{chunked});
    EXPECT_EQ(engine->State().QueryStage, Stage::ViolationList);
    EXPECT_THAT(view.Rows(ResultTable::Vehicle),
                ElementsAre(Row{"京A12345", "小型汽车", "蓝色", "2027-06-30", "违法未处理"}));
}

}  // namespace
}  // namespace quorvin
