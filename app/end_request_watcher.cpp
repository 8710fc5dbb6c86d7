#include "app/end_request_watcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include "base/platform/end_requests.h"
#include "form/form1.h"

namespace quorvin::app {

EndRequestWatcher::EndRequestWatcher(int endRequests, form::Form1& form, QObject* parent)
    : QObject(parent), m_form(form) {
    if (endRequests >= 0) {
        m_notifier = new QSocketNotifier(endRequests, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &EndRequestWatcher::OnEndRequest);
    }
}

// Only the first request is caught, so this runs once. QCoreApplication::exit ends every event
// loop that runs, a message box's too, so an open box does not hold the program.
void EndRequestWatcher::OnEndRequest() {
    if (platform::TakeEndRequest() == 0) {
        return;
    }
    m_notifier->setEnabled(false);
    QCoreApplication::exit(m_form.EndRequested());
}

}  // namespace quorvin::app
