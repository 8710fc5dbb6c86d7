// Hands the system's request that the program end (SIGTERM, SIGINT or SIGHUP on POSIX) to the
// window's EndRequested, and ends the event loop with the exit status it gives. A desktop
// session's end is not handled here; the window itself answers it.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace quorvin::form {
class Form1;
}  // namespace quorvin::form

namespace quorvin::app {

class EndRequestWatcher : public QObject {
    Q_OBJECT

public:
    // `endRequests` is the descriptor of platform::CatchEndRequests (-1: nothing to watch).
    EndRequestWatcher(int endRequests, form::Form1& form, QObject* parent = nullptr);

private:
    void OnEndRequest();

    form::Form1& m_form;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace quorvin::app
