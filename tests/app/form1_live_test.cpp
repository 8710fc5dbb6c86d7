// The window never freezes: against sites that misbehave on loopback the window goes on taking
// its timers and drawing its clock while the query does what it would do over a well-behaved
// connection, and a new query or a close never waits for the old exchange.
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <set>

#include "tests/app/window_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/loopback_server.h"
#include "tests/support/peak_memory.h"

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;

// Counts the beats of a 50 ms timer on the window's thread and the clock panel's texts.
class Heartbeat {
public:
    explicit Heartbeat(QLabel* clock) : m_clock(clock) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Beat(); });
        m_timer.start(50);
        m_since.start();
    }
    int Beats() const { return m_beats; }
    qint64 LongestGapMsecs() const { return m_longestGap; }
    size_t ClockTexts() const { return m_clockTexts.size(); }

private:
    void Beat() {
        ++m_beats;
        m_longestGap = std::max(m_longestGap, m_since.restart());
        m_clockTexts.insert(m_clock->text());
    }

    QLabel* m_clock;
    QTimer m_timer;
    QElapsedTimer m_since;
    int m_beats = 0;
    qint64 m_longestGap = 0;
    std::set<QString> m_clockTexts;
};

class Form1Live : public WindowTest {
protected:
    void Start(int port, EngineOptions options) {
        options.site = SiteAddress{"127.0.0.1", port};
        Show(std::move(options));
        Find<QLineEdit>("Edit1")->setText("A12345");
        Find<QLineEdit>("Edit2")->setText("123456");
        QTest::mouseClick(Find<QToolButton>("SpeedButton1"), Qt::LeftButton);
    }
    QStringList Log() { return Find<QPlainTextEdit>("Memo1")->toPlainText().split(u'\n'); }
    bool Ticking() { return Find<QTimer>("Timer1")->isActive(); }
    int Rows(const char* table) { return Find<QTableWidget>(table)->rowCount(); }
};

// A site that misbehaves, and what the query shows while the window is watched for 2.5 s.
struct FaultCase {
    const char* name;
    std::function<int(std::unique_ptr<LoopbackServer>&, std::unique_ptr<FullLoopbackPort>&,
                      std::unique_ptr<ClosedLoopbackPort>&)>
        serve;  // returns the port
    std::function<void(const QStringList& log)> expectLog;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

int Server(std::unique_ptr<LoopbackServer>& server, std::vector<Reply> replies) {
    server = std::make_unique<LoopbackServer>(std::move(replies));
    return server->Port();
}

Reply NeverAnswering() {
    Reply reply;
    reply.holdOpen = true;
    return reply;
}

Reply Dripping() {
    Reply reply{"HTTP/1.1 200 OK\r\n\r\n" + std::string(300, 'x')};
    reply.pieceSize = 1;
    reply.pieceDelay = 5ms;
    return reply;
}

const FaultCase kFaultCases[] = {
    {"NeverAnswers", [](auto& server, auto&, auto&) { return Server(server, {NeverAnswering()}); },
     [](const QStringList& log) {
         ASSERT_EQ(log.size(), 1);
         EXPECT_TRUE(log[0].endsWith("：机动车京A12345开始查询"));
     }},
    {"DropsConnectionAttempts",
     [](auto&, auto& full, auto&) {
         full = std::make_unique<FullLoopbackPort>();
         return full->Port();
     },
     [](const QStringList& log) {
         ASSERT_GE(log.size(), 3);  // the connect bound is 1 s: it expires, and the query restarts
         EXPECT_TRUE(log[1].endsWith("，连接网站失败:110"));
         EXPECT_TRUE(log[2].endsWith("：机动车京A12345开始查询"));
     }},
    {"Refuses",
     [](auto&, auto&, auto& closed) {
         closed = std::make_unique<ClosedLoopbackPort>();
         return closed->Port();
     },
     [](const QStringList& log) {
         // The first retries on the next ticks, later ones spaced out doubling: about ten
         // attempts in 2.5 s, not one each tick.
         ASSERT_GE(log.size(), 16);
         ASSERT_LE(log.size(), 24);
         for (qsizetype i = 0; i + 1 < log.size(); i += 2) {
             EXPECT_TRUE(log[i].endsWith("：机动车京A12345开始查询")) << i;
             EXPECT_TRUE(log[i + 1].endsWith("，连接网站失败:111")) << i;
         }
     }},
    {"Drips",
     [](auto& server, auto&, auto&) {
         return Server(server, {Dripping(), Reply{"HTTP/1.1 200 OK\r\n\r\nno such vehicle"}});
     },
     [](const QStringList& log) {
         // The dripped portal page moved the query on; the vehicle page halted it.
         ASSERT_EQ(log.size(), 2);
         EXPECT_TRUE(
             log[1].endsWith("，查询中止：无法识别网站返回的车辆信息页（HTTP/1.1 200 OK）"));
     }},
};

class FaultySite : public Form1Live, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultySite, TheWindowGoesOnWhileTheQueryDoesWhatItWouldDo) {
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<FullLoopbackPort> full;
    std::unique_ptr<ClosedLoopbackPort> closed;
    EngineOptions options = Options();
    options.connectBound = 1s;
    options.readBound = 60s;
    Start(GetParam().serve(server, full, closed), options);

    Heartbeat heartbeat(Find<QLabel>("StatusPanel2"));
    QTest::qWait(2500);

    // A window that froze would show about one beat and one clock text; the figures of the
    // longest gap are measured by the stall benchmark.
    EXPECT_GE(heartbeat.Beats(), 25);
    EXPECT_LT(heartbeat.LongestGapMsecs(), 1000);
    EXPECT_GE(heartbeat.ClockTexts(), 2u);
    GetParam().expectLog(Log());
    EXPECT_EQ(Rows("ListView1") + Rows("ListView2") + Rows("ListView3"), 0);
}

INSTANTIATE_TEST_SUITE_P(Sites, FaultySite, ::testing::ValuesIn(kFaultCases),
                         quorvin::testing::CaseName());

TEST_F(Form1Live, AnEndlessAnswerIsCutAtItsBoundAndHandled) {
    Reply endless{std::string(64 * 1024, 'x')};
    endless.endless = true;
    LoopbackServer server({endless});
    Start(server.Port(), Options());
    BoxAnswerer noBox;
    // The portal's endless answer moves the query on; the vehicle's is no vehicle page, so the
    // query halts there and its tick stops.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Connections() >= 2 && !Ticking(); }, 20'000));
    EXPECT_FALSE(noBox.Answered());
    ASSERT_EQ(Log().size(), 2);
    EXPECT_TRUE(Log()[1].endsWith("，查询中止：网站返回的车辆信息页过长，超出了可读取的大小（" +
                                  QString(160, 'x') + "…）"));
    // The sanitizers' shadow memory and quarantine multiply what a process holds.
    if (!QUORVIN_SANITIZED) {
        EXPECT_LT(PeakResidentBytes(), 200LL << 20);
    }
}

TEST_F(Form1Live, ClosingDuringAnExchangeClosesItsConnection) {
    LoopbackServer server({NeverAnswering()});
    EngineOptions options = Options();
    options.readBound = 60s;
    Start(server.Port(), options);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 1; }, 5000));
    ASSERT_TRUE(Window().close());
    const auto closed = LoopbackServer::Clock::now();
    m_form.reset();
    // The server sees the client close the connection it holds, within moments.
    const auto seen = server.ClosedByClient(0, 1000ms);
    ASSERT_TRUE(seen.has_value()) << "the connection was not closed within 1 s";
    EXPECT_LT(*seen - closed, 500ms);
}

TEST_F(Form1Live, AHaltedQueryStopsItsTick) {
    LoopbackServer server({Reply{""}, Reply{"HTTP/1.1 200 OK\r\n\r\nno such vehicle"}});
    Start(server.Port(), Options());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Connections() == 2 && !Ticking(); }, 5000));
    EXPECT_EQ(Log().size(), 2);
}

}  // namespace
}  // namespace quorvin::testing
