// The real window against a loopback web server: a query starts, the portal request goes
// out, and the log shows the start line.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "log_stamp.h"
#include "loopback_server.h"
#include "site.h"
#include "window_fixture.h"

namespace quorvin::testing {
namespace {

class Form1Loopback : public WindowTest {
protected:
    LoopbackServer m_site{{Reply{"HTTP/1.1 200 OK\r\n\r\n<html><body>portal</body></html>"}}};
};

TEST_F(Form1Loopback, AQueryAsksForThePortalAndLogsItsStart) {
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1'710'000'000));
    EngineOptions options = Options();
    options.site = SiteAddress{"127.0.0.1", m_site.Port()};
    options.clock = [when] { return when; };
    Show(std::move(options));
    Find<QLineEdit>("Edit1")->setText("A12345");
    Find<QLineEdit>("Edit2")->setText("E6789");

    QTest::mouseClick(Find<QToolButton>("SpeedButton1"), Qt::LeftButton);

    // The vehicle request follows the portal page; the loopback server does not know it, so
    // the query halts there.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_site.Requests().size() >= 2; }, 5000));
    const std::string portal = m_site.Requests().front();
    EXPECT_EQ(portal.substr(0, portal.find("\r\n")),
              "GET " + std::string(site::kPortalPage) + " HTTP/1.1");
    EXPECT_NE(portal.find("\r\nHost: " + std::string(site::kPortalHost) + "\r\n"),
              std::string::npos);
    const QString log = Find<QPlainTextEdit>("Memo1")->toPlainText();
    EXPECT_EQ(log.section(u'\n', 0, 0).toStdString(), LogStamp(when) + "：机动车京A12345开始查询");
}

}  // namespace
}  // namespace quorvin::testing
