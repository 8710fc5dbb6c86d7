// Ends the program as a close request does when the system asks it to end (SIGTERM, SIGINT or
// SIGHUP on POSIX): the inputs are saved and the event loop ends with 0. When saving fails there
// may be nobody left to answer a box, and the system wants the program gone: the message goes
// to standard error instead and the event loop ends with 1. A desktop session's end is not
// handled here; the window itself answers it.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace quorvin {

class TForm1;

class EndRequestWatcher : public QObject {
    Q_OBJECT

public:
    // `endRequests` is the descriptor of platform::CatchEndRequests (-1: nothing to watch).
    EndRequestWatcher(int endRequests, TForm1& form, QObject* parent = nullptr);

private:
    void OnEndRequest();

    TForm1& m_form;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace quorvin
