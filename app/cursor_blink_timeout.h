// Stops the text cursor blinking after a while without keyboard or mouse input, as the desktops
// do, and starts it again at the next input: an idle window then wakes only for its clock.
#pragma once

#include <QObject>
#include <QTimer>

namespace quorvin::app {

class CursorBlinkTimeout : public QObject {
public:
    // Watches the application's input; `timeout` is the idle time before the blinking stops.
    explicit CursorBlinkTimeout(int timeoutMsecs = 10'000, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StopBlinking();

    int m_flashTime = 0;  // the platform's period, put back at the next input
    bool m_stopped = false;
    QTimer m_idle;
};

}  // namespace quorvin::app
