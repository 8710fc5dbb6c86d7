#include "window_fixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTest>

namespace quorvin::testing {

ClosedLoopbackPort::ClosedLoopbackPort() : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "cannot bind a loopback port";
        return;
    }
    m_port = ntohs(address.sin_port);
}

ClosedLoopbackPort::~ClosedLoopbackPort() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

BoxAnswerer::BoxAnswerer(std::function<bool()> until) : m_until(std::move(until)) {
    QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
    m_poll.start(5);
}

void BoxAnswerer::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || m_answered) {
        return;
    }
    m_conditionHeld = m_until();
    if (!m_conditionHeld && !m_deadline.hasExpired()) {
        return;
    }
    m_seen = {box->windowTitle(), box->text(), box->icon(), {}};
    for (QAbstractButton* button : box->buttons()) {
        m_seen.buttons.append(box->standardButton(button));
    }
    m_answered = true;
    m_poll.stop();
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        ok->click();
    } else {
        box->reject();
    }
}

EngineOptions WindowTest::Options() const {
    EngineOptions options;
    options.connectBound = std::chrono::milliseconds(500);
    options.readBound = std::chrono::milliseconds(2000);
    options.site = SiteAddress{"127.0.0.1", m_closed.Port()};
    return options;
}

std::filesystem::path WindowTest::ConfigPath() const {
    return QFile::encodeName(m_folder.filePath(QStringLiteral("config.ini"))).toStdString();
}

TForm1& WindowTest::Show(EngineOptions options) {
    m_form = std::make_unique<TForm1>(std::move(options), ConfigPath());
    m_form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    return *m_form;
}

void WindowTest::Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace quorvin::testing
