/*
 * An event filter on the whole application restarts a single-shot timer at every input event; if
 * the timer runs out, the flash time is set to 0, and the next input puts the saved period back.
 */
#include "app/cursor_blink_timeout.h"

#include <QApplication>
#include <QEvent>

namespace quorvin::app {
namespace {

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
    }
}

}  // namespace

CursorBlinkTimeout::CursorBlinkTimeout(int timeoutMsecs, QObject* parent)
    : QObject(parent), m_flashTime(QApplication::cursorFlashTime()) {
    m_idle.setSingleShot(true);
    m_idle.setInterval(timeoutMsecs);
    connect(&m_idle, &QTimer::timeout, this, &CursorBlinkTimeout::StopBlinking);
    qApp->installEventFilter(this);
    m_idle.start();
}

bool CursorBlinkTimeout::eventFilter(QObject* watched, QEvent* event) {
    if (IsInput(event->type())) {
        // Only the first input after a stop writes the period back; later ones just restart the
        // countdown.
        if (m_stopped) {
            m_stopped = false;
            QApplication::setCursorFlashTime(m_flashTime);
        }
        m_idle.start();
    }
    return QObject::eventFilter(watched, event);
}

void CursorBlinkTimeout::StopBlinking() {
    // Read again here, so a period changed since construction is the one restored.
    m_flashTime = QApplication::cursorFlashTime();
    m_stopped = true;
    QApplication::setCursorFlashTime(0);  // a steady cursor
}

}  // namespace quorvin::app
