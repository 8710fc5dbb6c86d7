/*
 * Runs whole queries and single steps of a QueryEngine against loopback servers with prepared
 * answers, and checks the bytes sent, the log, the rows and the state left behind. The
 * RecordingView supplies the inputs and keeps what the engine reports; OptionsFor fixes the
 * address, the time bounds and the clock. A test of one stage starts the engine there with At,
 * others begin at the portal. Tick and RunQuery also see the answers through, while a bare
 * Timer1Timer call leaves its request outstanding. Busy is on both during a request and after a
 * halt, so stage, log or tick stops tell the two apart.
 */
#include "query/query_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "base/log_stamp.h"
#include "base/text.h"
#include "query/site.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_server.h"
#include "tests/support/query_driver.h"
#include "tests/support/recording_view.h"
#include "tests/support/unresolvable_host.h"

namespace quorvin {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using testing::LoopbackServer;
using testing::ReadFixture;
using testing::RecordingView;
using testing::Replaced;
using testing::Reply;
using testing::RunQuery;
using ::testing::SizeIs;
using testing::Tick;
using Row = RecordingView::Row;

// The engine reads this instant through options.clock, so the stamps in its log equal
// LogStamp(kNow) and whole log lines can be compared.
const auto kNow = std::chrono::system_clock::from_time_t(1772586123);

// Setting `site` redirects the connections only: the Host lines still name the real hosts, which
// is why the golden requests match although they went to 127.0.0.1. Tests about the hosts
// themselves reset `site` and fill in `hosts`.
EngineOptions OptionsFor(std::string host, int port) {
    EngineOptions options;
    options.site = SiteAddress{std::move(host), port};
    options.connectBound = 2s;
    options.readBound = 2s;
    options.clock = [] { return kNow; };
    return options;
}

// A query standing at `stage`, with nothing outstanding.
QueryState At(Stage stage, bool busy = false) {
    QueryState state;
    state.QueryStage = stage;
    // Busy with nothing outstanding is the state of a halted query, so passing true here builds
    // one without having to provoke a failure.
    state.Busy = busy;
    return state;
}

// The fixtures hold placeholders for the two host names. Filling them from site.h keeps the golden
// requests in step with the constants the engine uses. `stage` runs from 0, the portal, to 3, the
// violation detail.
std::string Golden(int stage) {
    std::string golden = ReadFixture("requests/request" + std::to_string(stage) + ".http");
    golden = Replaced(golden, "@PORTAL_HOST@", site::kPortalHost);
    return Replaced(golden, "@QUERY_HOST@", site::kQueryHost);
}

// The plate appears in the log as it was typed, here in lower case. The line is built from the
// view's present inputs, so they must still be those the query began with.
std::string StartLine(const RecordingView& view) {
    return LogStamp(kNow) + "：机动车" + view.province + view.plate + "开始查询";
}

// The body of a request: what follows its empty line.
std::string BodyOf(const std::string& request) {
    // The four characters skipped are the CRLF CRLF itself, which the request must contain.
    return request.substr(request.find("\r\n\r\n") + 4);
}

class SequencerTest : public ::testing::Test {
protected:
    SequencerTest() {
        view.plate = "a12345";
        // The last character is not ASCII, so each vehicle request also exercises the conversion
        // to code page 936.
        view.engine = "12345六";
    }
    RecordingView view;
};

TEST_F(SequencerTest, AWholeQuerySendsTheFourRequestsByteForByte) {
    LoopbackServer server({
        Reply{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
        Reply{ReadFixture("pages/vehicle_unprocessed.http")},
        Reply{ReadFixture("pages/violation_list.http")},
        Reply{ReadFixture("pages/violation_detail.http")},
    });
    // The server is declared before the engine and so outlives it, as locals are destroyed in
    // reverse order.
    QueryEngine engine(view, OptionsFor("127.0.0.1", server.Port()), {}, view.Inputs());
    engine.ResetQuery(view.Inputs());
    ASSERT_TRUE(RunQuery(engine, view));
    const auto requests = server.Requests();
    // An assertion rather than an expectation, because the loop below indexes the four requests.
    ASSERT_THAT(requests, SizeIs(4));
    for (int stage = 0; stage < 4; ++stage) {
        EXPECT_EQ(requests[stage], Golden(stage)) << "request " << stage;
    }
    EXPECT_EQ(engine.State().QueryStage, Stage::Done);
    EXPECT_FALSE(engine.State().Busy);
    ASSERT_THAT(view.log, SizeIs(4));
    EXPECT_EQ(view.log[0], StartLine(view));
    EXPECT_THAT(view.Rows(ResultTable::Vehicle), SizeIs(1));
    EXPECT_THAT(view.Rows(ResultTable::Violation), SizeIs(1));
    // The cells hold the bare values. The labels that ScrapeViolationDetail leaves in its text,
    // such as 违法代码：, are gone by the time a row is shown.
    EXPECT_THAT(
        view.Rows(ResultTable::ViolationDetail),
        ElementsAre(Row{"13441", "违反禁令标志指示的", "《道路交通安全法》第90条", "3", "200"}));
    EXPECT_EQ(view.tickStops, 1);
}

TEST_F(SequencerTest, ATickWhileHaltedOrAfterTheEndSendsNothingAndStopsTheTick) {
    LoopbackServer server({Reply{""}});
    // Stage Vehicle would normally send a request on the next tick; Busy alone holds it back.
    QueryEngine halted(view, OptionsFor("127.0.0.1", server.Port()), At(Stage::Vehicle, true),
                       view.Inputs());
    halted.Timer1Timer();
    EXPECT_EQ(view.tickStops, 1);
    QueryEngine done(view, OptionsFor("127.0.0.1", server.Port()), At(Stage::Done), view.Inputs());
    done.Timer1Timer();
    // Both engines share one view, so the count goes on from the first engine's stop: 1, then 2.
    EXPECT_EQ(view.tickStops, 2);
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(view.log.empty());
    EXPECT_EQ(halted.State().QueryStage, Stage::Vehicle);
    EXPECT_TRUE(halted.State().Busy);
    EXPECT_EQ(done.State().QueryStage, Stage::Done);
}

TEST_F(SequencerTest, TicksWhileARequestIsOutstandingFindItBusy) {
    Reply slow{"HTTP/1.1 200 OK\r\n\r\n"};
    // The delay keeps the portal request outstanding while the five further ticks run back to
    // back.
    slow.delay = 300ms;
    LoopbackServer server({slow});
    QueryEngine engine(view, OptionsFor("127.0.0.1", server.Port()), {}, view.Inputs());
    engine.Timer1Timer();
    for (int tick = 0; tick < 5; ++tick) {
        engine.Timer1Timer();
        EXPECT_TRUE(engine.State().Busy);
        EXPECT_EQ(engine.State().QueryStage, Stage::Portal);
    }
    // A halted query stops the tick when it finds Busy on, but a request under way must not: the
    // query still needs later ticks to go on.
    EXPECT_EQ(view.tickStops, 0);
    EXPECT_THAT(view.log, ElementsAre(StartLine(view)));
    EXPECT_EQ(view.tickRequests, 0);
}

TEST_F(SequencerTest, ANewQueryAbandonsTheRequestInFlight) {
    Reply late{ReadFixture("pages/vehicle_unprocessed.http")};
    late.delay = 300ms;
    // The second reply is for the new query's portal request, which accepts an empty answer.
    LoopbackServer server({late, Reply{""}});
    QueryEngine engine(view, OptionsFor("127.0.0.1", server.Port()), At(Stage::Vehicle),
                       view.Inputs());
    engine.Timer1Timer();  // the vehicle lookup, answered late
    engine.ResetQuery(view.Inputs());
    std::this_thread::sleep_for(500ms);  // the late answer has come and gone
    Tick(engine, view);
    // The reset went back to the portal, and this tick moved on from there, as the start line in
    // the log shows. Handling the late vehicle answer would have left a vehicle row behind.
    EXPECT_EQ(engine.State().QueryStage, Stage::Vehicle);
    EXPECT_THAT(view.Rows(ResultTable::Vehicle), ::testing::IsEmpty());
    EXPECT_THAT(view.log, ElementsAre(StartLine(view)));
    EXPECT_EQ(view.tickRequests, 1);
}

TEST_F(SequencerTest, ARefusedConnectionIsLoggedAndTheNextTickStartsOver) {
    const testing::ClosedLoopbackPort closed;
    QueryEngine engine(view, OptionsFor("127.0.0.1", closed.Port()), At(Stage::ViolationList),
                       view.Inputs());
    // The query starts in mid-course, so this attempt logs only its failure: the start line
    // belongs to the portal request.
    Tick(engine, view);
    const std::string failure =
        LogStamp(kNow) + "，连接网站失败:" + std::to_string(testing::loopback::kConnectionRefused);
    EXPECT_THAT(view.log, ElementsAre(failure));
    EXPECT_FALSE(engine.State().Busy);
    // A failed connection does not repeat the stage it failed in. It drops back to the portal, and
    // Busy goes off so that the next tick may send again.
    EXPECT_EQ(engine.State().QueryStage, Stage::Portal);

    // The first retry has no delay, so this tick connects at once without the clock being moved.
    Tick(engine, view);
    EXPECT_THAT(view.log, ElementsAre(failure, StartLine(view), failure));
}

TEST_F(SequencerTest, AServerThatClosesWithoutAnsweringStillMovesPastThePortal) {
    LoopbackServer server({Reply{""}});
    QueryEngine engine(view, OptionsFor("127.0.0.1", server.Port()), {}, view.Inputs());
    engine.ResetQuery(view.Inputs());
    Tick(engine, view);
    // The portal's answer is not examined, so even an empty one counts. The same empty answer to
    // the vehicle request would halt the query.
    EXPECT_EQ(engine.State().QueryStage, Stage::Vehicle);
    EXPECT_FALSE(engine.State().Busy);
    EXPECT_THAT(view.log, ElementsAre(StartLine(view)));
}

TEST_F(SequencerTest, AHostThatCannotBeLookedUpHaltsTheQueryAndSaysWhich) {
    QueryEngine engine(view, OptionsFor(std::string(testing::kUnresolvableHost), 80), {},
                       view.Inputs());
    engine.ResetQuery(view.Inputs());
    // RunQuery reports true for a halted query as well as for a finished one, so the state below
    // has to tell which it was.
    ASSERT_TRUE(RunQuery(engine, view));
    EXPECT_THAT(view.log,
                ElementsAre(StartLine(view), LogStamp(kNow) + "，查询中止：无法解析网站的域名 " +
                                                 std::string(testing::kUnresolvableHost)));
    // Unlike a refused connection, a failed lookup is not retried: Busy stays on until a reset.
    EXPECT_TRUE(engine.State().Busy);
    EXPECT_EQ(engine.State().QueryStage, Stage::Portal);
}

TEST_F(SequencerTest, AConnectionLooksUpTheHostNameItIsGiven) {
    const struct {
        const char* portal;
        bool found;
    } cases[] = {{"127.0.0.1", true}, {testing::kUnresolvableHost.data(), false}};
    for (const auto& c : cases) {
        EngineOptions options = OptionsFor("", 0);
        // With `site` set, its address would be used and the portal's host name never looked up.
        options.site.reset();
        options.hosts.portal = SiteHost{c.portal};
        QueryEngine engine(view, options, {}, view.Inputs());
        engine.ResetQuery(view.Inputs());
        Tick(engine, view);
        // Found, the connection is made (or refused) and the query moves on or starts over;
        // not found, it halts with Busy on.
        EXPECT_EQ(engine.State().Busy, !c.found) << c.portal;
    }
}

// A host's port is where its connections go, and what its Host line names.
TEST_F(SequencerTest, AHostsPortIsWhereItsConnectionsGo) {
    LoopbackServer server({Reply{""}});
    EngineOptions options = OptionsFor("", 0);
    options.site.reset();
    options.hosts.portal = SiteHost{"127.0.0.1", server.Port()};
    QueryEngine engine(view, options, {}, view.Inputs());
    engine.ResetQuery(view.Inputs());
    Tick(engine, view);
    ASSERT_THAT(server.Requests(), SizeIs(1));
    // The line ends on both sides make this match the whole header line, so a longer port number
    // could not pass for this one.
    EXPECT_NE(
        server.Requests()[0].find("\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"),
        std::string::npos);
    EXPECT_EQ(engine.State().QueryStage, Stage::Vehicle);
}

// A site on the IPv6 loopback address, named in brackets as [Site] names it, on its own port.
TEST_F(SequencerTest, ASiteOnIpv6LoopbackIsQueriedWhole) {
    const auto site = testing::Ipv6LoopbackServer({
        Reply{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
        Reply{ReadFixture("pages/vehicle_unprocessed.http")},
        Reply{ReadFixture("pages/violation_list.http")},
        Reply{ReadFixture("pages/violation_detail.http")},
    });
    if (!site) {
        GTEST_SKIP() << "no IPv6 loopback on this machine";
    }
    LoopbackServer& server = *site;
    EngineOptions options = OptionsFor("", 0);
    options.site.reset();
    // The address is given bare here, and the brackets appear only in the Host line checked below.
    // Both hosts lead to the one server, so all four requests arrive there.
    options.hosts = SiteHosts{SiteHost{"::1", server.Port()}, SiteHost{"::1", server.Port()}};
    QueryEngine engine(view, options, {}, view.Inputs());
    engine.ResetQuery(view.Inputs());
    ASSERT_TRUE(RunQuery(engine, view));
    EXPECT_EQ(engine.Record().outcome, QueryOutcome::Done);
    ASSERT_THAT(server.Requests(), SizeIs(4));
    EXPECT_NE(
        server.Requests()[1].find("\r\nHost: [::1]:" + std::to_string(server.Port()) + "\r\n"),
        std::string::npos);
}

// The record tells a query halted by a name lookup from one halted at a page it did not
// recognise, and both from one that is still trying to connect.
TEST_F(SequencerTest, TheRecordTellsHowTheLastExchangeEnded) {
    using Cause = QueryHalt::Cause;
    // The status is 200 and only the body is wrong, so the halt comes from the page's content and
    // not from its status code.
    LoopbackServer notFound({Reply{"HTTP/1.1 200 OK\r\n\r\nno such vehicle"}});
    const testing::ClosedLoopbackPort closed;
    const struct {
        SiteAddress site;
        QueryOutcome outcome;
        Cause cause;
        // Empty where no answer came, because the lookup or the connection failed first.
        const char* statusLine;
    } cases[] = {
        {{std::string(testing::kUnresolvableHost), 80},
         QueryOutcome::Halted,
         Cause::LookupFailed,
         ""},
        {{"127.0.0.1", notFound.Port()},
         QueryOutcome::Halted,
         Cause::PageNotRecognised,
         "HTTP/1.1 200 OK"},
        {{"127.0.0.1", closed.Port()}, QueryOutcome::Connecting, Cause::None, ""},
    };
    for (const auto& c : cases) {
        EngineOptions options = OptionsFor(c.site.host, c.site.port);
        QueryEngine engine(view, options, At(Stage::Vehicle), view.Inputs());
        // An engine placed in mid-query counts as running before its first tick.
        EXPECT_EQ(engine.Record().outcome, QueryOutcome::Running);
        Tick(engine, view);
        const QueryRecord& record = engine.Record();
        EXPECT_EQ(record.outcome, c.outcome) << c.site.host;
        EXPECT_EQ(record.halt.cause, c.cause) << c.site.host;
        EXPECT_EQ(record.halt.statusLine, c.statusLine) << c.site.host;
        EXPECT_EQ(record.host, c.site.host);
        EXPECT_EQ(engine.State().Busy, c.outcome == QueryOutcome::Halted) << c.site.host;
        // Only a halt names a stage to check; the refused connection is still trying and has no
        // cause either.
        if (c.outcome == QueryOutcome::Halted) {
            EXPECT_EQ(record.halt.stage, Stage::Vehicle);
        }
        // A reset must clear the halt as well as the outcome, or the next query would carry the
        // old cause.
        engine.ResetQuery(view.Inputs());
        EXPECT_EQ(engine.Record().outcome, QueryOutcome::Running);
        EXPECT_EQ(engine.Record().halt.cause, Cause::None);
    }
}

TEST_F(SequencerTest, AServerThatNeverClosesIsCutByTheReadBound) {
    Reply vehicle{ReadFixture("pages/vehicle_unprocessed.http")};
    vehicle.holdOpen = true;
    LoopbackServer server({vehicle});
    EngineOptions options = OptionsFor("127.0.0.1", server.Port());
    // Shorter than the usual 2 s, since the server holds the connection open and the test has to
    // wait the bound out.
    options.readBound = 300ms;
    QueryEngine engine(view, options, At(Stage::Vehicle), view.Inputs());
    Tick(engine, view);
    EXPECT_EQ(engine.State().QueryStage, Stage::ViolationList);  // what arrived was handled
    // The blank after the header's colon is kept as part of the cookie, which is why later
    // requests show two blanks after "Cookie:".
    EXPECT_EQ(engine.State().SessionCookie, " JSESSIONID=4F2A9C");
}

TEST_F(SequencerTest, ProvinceCodeFollowsTheSelectedItemAndIsKeptWithoutOne) {
    LoopbackServer server({Reply{""}});
    // One engine serves all the steps, because the code kept from an earlier selection lives in
    // it. Building it with the default selection stores no code: the first step, with nothing
    // selected, still sends an empty one.
    QueryEngine engine(view, OptionsFor("127.0.0.1", server.Port()), {}, view.Inputs());
    const struct {
        int index;
        const char* sf;
    } steps[] = {{-1, ""}, {5, "21"}, {-1, "21"}, {32, "21"}, {31, "71"}, {0, "11"}};
    for (const auto& step : steps) {
        view.provinceIndex = step.index;
        // The previous round ended halted, and without a reset its ticks would send nothing.
        engine.ResetQuery(view.Inputs());
        Tick(engine, view);  // the portal: any answer moves on
        Tick(engine, view);  // the empty answer leaves the query halted
        EXPECT_EQ(BodyOf(server.Requests().back()),
                  EncodeCp936(std::string("sf=") + step.sf + "&carno=a12345&fdjh=12345六"))
            << "index " << step.index;
    }
}

TEST_F(SequencerTest, InputsAreSentByteForByteWithoutEscaping) {
    LoopbackServer server({Reply{""}});
    const struct {
        const char* name;
        // `carno` and `fdjh` are what should be sent: the inputs without the blanks and tabs at
        // their ends, but with any & or = inside left as typed.
        std::string plate, engine, carno, fdjh;
    } cases[] = {
        {"form characters", " A&B=C ", "x=1&y=2", "A&B=C", "x=1&y=2"},
        {"Chinese", "京Ａ12", "\t发动机六 ", "京Ａ12", "发动机六"},
        {"10,000 characters", std::string(10'000, 'Z'), std::string(10'000, '9'),
         std::string(10'000, 'Z'), std::string(10'000, '9')},
    };
    for (const auto& c : cases) {
        view.plate = c.plate;
        view.engine = c.engine;
        QueryEngine engine(view, OptionsFor("127.0.0.1", server.Port()), At(Stage::Vehicle),
                           view.Inputs());
        Tick(engine, view);
        const std::string request = server.Requests().back();
        const std::string body = EncodeCp936("sf=11&carno=" + c.carno + "&fdjh=" + c.fdjh);
        EXPECT_EQ(BodyOf(request), body) << c.name;
        // The length counts encoded bytes. In the Chinese case the body is 32 bytes in code page
        // 936, where each of its six wide characters takes two, against 38 in UTF-8.
        EXPECT_NE(request.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"),
                  std::string::npos)
            << c.name;
    }
}

TEST_F(SequencerTest, ValuesFromTheSiteGoBackByteForByte) {
    // Bytes that code page 936 does not map, in the hidden values, the cookie and the detail path.
    const std::string hpzl = "\xAA\xA1\x5A\xFF\x80";
    const std::string cookie = "\xff\xfe\x80\x81\x30\xa1";
    const std::string path = "wzcx_detail.jsp?id=\xff\x81";
    const std::string vehicle =
        Replaced(Replaced(ReadFixture("pages/vehicle_unprocessed.http"), "hpzl.value=\"02\"",
                          "hpzl.value=\"" + hpzl + "\""),
                 "JSESSIONID=4F2A9C", cookie);
    // The closing quote is part of the text replaced, so the new path ends exactly where the old
    // one did.
    const std::string list =
        Replaced(ReadFixture("pages/violation_list.http"), "wzcx_detail.jsp?id=1'", path + "'");
    LoopbackServer server({Reply{vehicle}, Reply{list}, Reply{""}});
    QueryEngine engine(view, OptionsFor("127.0.0.1", server.Port()), At(Stage::Vehicle),
                       view.Inputs());
    // One tick for each request: vehicle, list, detail. Each later one needs values scraped from
    // the answer before it.
    Tick(engine, view);
    Tick(engine, view);
    Tick(engine, view);
    const auto requests = server.Requests();
    ASSERT_THAT(requests, SizeIs(3));
    EXPECT_NE(requests[1].find("&hpzl=" + hpzl + "&"), std::string::npos);
    EXPECT_NE(requests[1].find("\r\nCookie:  " + cookie + "\r\n"), std::string::npos);
    // The path in the page is relative, so the engine puts the directory in front and leaves the
    // bytes of the path alone.
    EXPECT_TRUE(requests[2].starts_with("GET /jgjww/wzcx/" + path + " HTTP/1.1\r\n"));
    EXPECT_NE(requests[2].find("\r\nCookie:  " + cookie + "\r\n"), std::string::npos);
}

}  // namespace
}  // namespace quorvin
