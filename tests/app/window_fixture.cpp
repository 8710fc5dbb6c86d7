/*
 * Answers modal boxes from a 5 ms timer and builds the window for the tests. The timer also fires
 * inside a box's modal loop, so Poll() reaches the box while the code that showed it is blocked. A
 * pass handles at most one box, recording it before pressing its button.
 */
#include "tests/app/window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace quorvin::testing {

BoxAnswerer::BoxAnswerer(std::function<bool()> until, QList<QMessageBox::StandardButton> presses)
    : m_until(std::move(until)), m_presses(std::move(presses)) {
    QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
    m_poll.start(5);
}

void BoxAnswerer::Poll() {
    if (Answered()) {
        // Released any earlier, the expectation would no longer cover a box that is still closing.
        if (m_last.isNull() || !m_last->isVisible()) {
            m_expecting.Release();
            m_poll.stop();
        }
        return;
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box == m_last) {
        return;
    }
    // Only the first box waits for the condition; past the deadline it is answered anyway, with
    // m_conditionHeld false.
    if (m_seen.empty()) {
        m_conditionHeld = !m_until || m_until();
        if (!m_conditionHeld && !m_deadline.hasExpired()) {
            return;
        }
    }
    Seen seen{box->windowTitle(),
              box->text(),
              box->icon(),
              {},
              {},
              box->standardButton(box->defaultButton())};
    for (QAbstractButton* button : box->buttons()) {
        seen.buttons.append(box->standardButton(button));
        seen.buttonTexts.append(button->text());
    }
    m_seen.push_back(std::move(seen));
    m_last = box;
    // The new record picks the press: with two boxes seen, index 1. A box without that button is
    // rejected, so its loop still ends.
    if (QAbstractButton* button =
            box->button(m_presses.at(static_cast<qsizetype>(m_seen.size()) - 1))) {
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

app::TForm1& WindowTest::Show(EngineOptions options) {
    m_form = std::make_unique<app::TForm1>(std::move(options), ConfigPath());
    m_form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    return *m_form;
}

void WindowTest::Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace quorvin::testing
