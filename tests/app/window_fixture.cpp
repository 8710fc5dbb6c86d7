#include "window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace quorvin::testing {

BoxAnswerer::BoxAnswerer(std::function<bool()> until, QMessageBox::StandardButton press,
                         std::optional<QMessageBox::Icon> only)
    : m_until(std::move(until)), m_press(press), m_only(only) {
    QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
    m_poll.start(5);
}

void BoxAnswerer::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || m_answered || (m_only && box->icon() != *m_only)) {
        return;
    }
    m_conditionHeld = !m_until || m_until();
    if (!m_conditionHeld && !m_deadline.hasExpired()) {
        return;
    }
    m_seen = {box->windowTitle(), box->text(), box->icon(), {}, {}, QMessageBox::NoButton};
    for (QAbstractButton* button : box->buttons()) {
        m_seen.buttons.append(box->standardButton(button));
        m_seen.buttonTexts.append(button->text());
    }
    m_answered = true;
    m_poll.stop();
    m_seen.defaultButton = box->standardButton(box->defaultButton());
    if (QAbstractButton* button = box->button(m_press)) {
        button->click();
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
