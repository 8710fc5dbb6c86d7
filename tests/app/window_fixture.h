// What the window tests share: a window on a temporary config.ini whose connections all go to
// a closed loopback port, lookups of controls by name, and an answerer for modal boxes.
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "form1.h"
#include "loopback_server.h"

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

// Answers the next modal message box (of the icon `only`, when given): records what it shows,
// waits (at most 5 s) until `until` (when given) holds while the box is open, then presses
// `press`.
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
        QMessageBox::StandardButton press = QMessageBox::Ok,
        std::optional<QMessageBox::Icon> only = std::nullopt);

    bool Answered() const { return m_answered; }
    // Whether `until` held before the box was answered (false when time ran out).
    bool ConditionHeld() const { return m_conditionHeld; }
    const Seen& What() const { return m_seen; }

private:
    void Poll();

    std::function<bool()> m_until;
    QMessageBox::StandardButton m_press;
    std::optional<QMessageBox::Icon> m_only;
    QTimer m_poll;
    QDeadlineTimer m_deadline{5000};
    bool m_answered = false;
    bool m_conditionHeld = false;
    Seen m_seen;
};

class WindowTest : public ::testing::Test {
protected:
    // Short bounds and every connection to the closed port.
    EngineOptions Options() const;
    std::filesystem::path ConfigPath() const;
    // Makes the window (running FormCreate), shows it and waits until it is exposed.
    TForm1& Show(EngineOptions options);
    TForm1& Show() { return Show(Options()); }
    TForm1& Form() { return *m_form; }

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
    std::unique_ptr<TForm1> m_form;
};

}  // namespace quorvin::testing
