// The real window against a loopback web server: a query starts, the portal request goes
// out, and the log shows the start line.
#include <httplib.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <mutex>
#include <thread>

#include "site.h"
#include "text.h"
#include "window_fixture.h"

namespace quorvin::testing {
namespace {

// Answers every GET with a small page and records each request's method, path and Host.
class PortalServer {
public:
    PortalServer() {
        m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Record(request);
            response.set_content("<html><body>portal</body></html>", "text/html");
        });
        m_server.Post(
            ".*", [this](const httplib::Request& request, httplib::Response&) { Record(request); });
        // One request per connection, as the engine reads each answer to the server's close.
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~PortalServer() {
        m_server.stop();
        m_thread.join();
    }
    int Port() const { return m_port; }
    std::vector<std::string> Requests() const {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void Record(const httplib::Request& request) {
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(request.method + " " + request.path + " " +
                             request.get_header_value("Host"));
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

class Form1Loopback : public WindowTest {
protected:
    PortalServer m_site;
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
    const std::string portal =
        "GET " + std::string(site::kPortalPage) + " " + std::string(site::kPortalHost);
    EXPECT_EQ(m_site.Requests().front(), portal);
    const QString log = Find<QPlainTextEdit>("Memo1")->toPlainText();
    EXPECT_EQ(log.section(u'\n', 0, 0).toStdString(), LogStamp(when) + "：机动车京A12345开始查询");
    EXPECT_EQ(Form().Engine().State().RequestKind, Stage::Vehicle);
}

}  // namespace
}  // namespace quorvin::testing
