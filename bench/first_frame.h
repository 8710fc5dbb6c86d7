// The end point of both start-up probes of the Qt window: the process ends once the watched
// window's first paint is done, the window and every child painted and put on the screen in
// that one pass, and the display server has taken it all.
#pragma once

#include <unistd.h>

#include <QEvent>
#include <QGuiApplication>
#include <QObject>

namespace quorvin::bench {

class FirstFrame : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Queued, so that it runs once the pass that paints the children too has ended.
            QMetaObject::invokeMethod(
                this,
                [] {
                    QGuiApplication::sync();
                    ::_exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace quorvin::bench
