// New queries in quick succession against a site that sends without end: each new query drops
// the exchange in flight at once, so memory stays small and no thread is left reading.
#include <QLineEdit>
#include <QTest>

#include "tests/app/window_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/peak_memory.h"
#include "tests/support/thread_count.h"

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kQueries = 50;
constexpr int kMillisecondsApart = 50;
constexpr long long kPeakBytes = 200ll << 20;

class Form1NewQueries : public WindowTest {};

TEST_F(Form1NewQueries, ReturnPressedFiftyTimesAgainstAnEndlessSiteHoldsLittleAndLeavesNoThread) {
    Reply endless{std::string(64 * 1024, 'x')};
    endless.endless = true;
    LoopbackServer server({endless});
    EngineOptions options = Options();
    options.readBound = 60s;
    options.site = SiteAddress{"127.0.0.1", server.Port()};
    Show(options);
    Find<QLineEdit>("Edit1")->setText("A12345");
    auto* edit2 = Find<QLineEdit>("Edit2");
    edit2->setText("123456");
    Settle();
    const int threadsBefore = RunningThreads();

    for (int query = 0; query < kQueries; ++query) {
        QTest::keyClick(edit2, Qt::Key_Return);
        QTest::qWait(kMillisecondsApart);
    }
    EXPECT_GE(server.Connections(), kQueries);
    ASSERT_TRUE(Window().close());
    m_form.reset();  // the last query's exchange is dropped with the window

    EXPECT_TRUE(ThreadsBackTo(threadsBefore, 1s))
        << RunningThreads() << " threads, " << threadsBefore << " before";
    // The sanitizers' shadow memory and quarantine multiply what a process holds.
    if (!QUORVIN_SANITIZED) {
        EXPECT_LT(PeakResidentBytes(), kPeakBytes) << (PeakResidentBytes() >> 20) << " MB";
    }
}

}  // namespace
}  // namespace quorvin::testing
