// What the window tests share: a window on a temporary config.ini whose connections all go to
// a closed loopback port, lookups of controls by name, and an answerer for modal boxes.
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "app/tform1.h"
#include "tests/support/loopback_server.h"
#include "tests/window/box_expectation.h"

// Readable failure messages for the Qt values the tests compare.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QDateTime& when, std::ostream* out) {
    *out << when.toString(Qt::ISODateWithMs).toStdString();
}
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << " x " << size.height();
}
inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << point.x() << ", " << point.y();
}
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height();
}

namespace quorvin::testing {

// Answers the next modal message boxes, one for each button of `presses`: records what each
// shows, waits (at most 5 s) until `until` (when given) holds while the first box is open, then
// presses that box's button. Boxes are expected (BoxExpectation) until it has answered them all
// and the last has closed.
class BoxAnswerer {
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QMessageBox::StandardButton> buttons;
        QStringList buttonTexts;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    explicit BoxAnswerer(
        std::function<bool()> until = [] { return true; },
        QList<QMessageBox::StandardButton> presses = {QMessageBox::Ok});

    // Whether every box was answered.
    bool Answered() const { return m_seen.size() == static_cast<size_t>(m_presses.size()); }
    // Whether `until` held before the first box was answered (false when time ran out).
    bool ConditionHeld() const { return m_conditionHeld; }
    // The first box, and all of them in order.
    const Seen& What() const {
        static const Seen kNone;
        return m_seen.empty() ? kNone : m_seen.front();
    }
    const std::vector<Seen>& All() const { return m_seen; }

private:
    void Poll();

    std::function<bool()> m_until;
    QList<QMessageBox::StandardButton> m_presses;
    QTimer m_poll;
    QDeadlineTimer m_deadline{5000};
    bool m_conditionHeld = false;
    std::vector<Seen> m_seen;
    QPointer<QMessageBox> m_last;  // the box answered last, while it closes
    BoxExpectation m_expecting;
};

class WindowTest : public ::testing::Test {
protected:
    // Short bounds and every connection to the closed port.
    EngineOptions Options() const;
    std::filesystem::path ConfigPath() const;
    // Makes the window (running FormCreate), shows it and waits until it is exposed.
    app::TForm1& Show(EngineOptions options);
    app::TForm1& Show() { return Show(Options()); }
    app::TForm1& Window() { return *m_form; }

    template <typename Control>
    Control* Find(const char* name) {
        auto* control = m_form->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Lays the window out again after a resize.
    static void Settle();

    QTemporaryDir m_folder;
    ClosedLoopbackPort m_closed;
    std::unique_ptr<app::TForm1> m_form;
};

}  // namespace quorvin::testing
