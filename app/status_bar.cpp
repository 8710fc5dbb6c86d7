#include "app/status_bar.h"

#include <QHBoxLayout>
#include <QSizeGrip>

namespace quorvin::app {

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent), m_panels(new QWidget(this)), m_grip(new QSizeGrip(this)) {
    // Qt's own grip would take a place of its own beside the panels.
    setSizeGripEnabled(false);
    auto* row = new QHBoxLayout(m_panels);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_grip->raise();
}

void StatusBar::AddPanel(QWidget* panel, int width) {
    panel->setParent(m_panels);
    if (width > 0) {
        panel->setFixedWidth(width);
    } else {
        // The last panel clips its text rather than widen the window.
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    static_cast<QHBoxLayout*>(m_panels->layout())->addWidget(panel, width > 0 ? 0 : 1);
    m_grip->raise();
}

void StatusBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    m_panels->setGeometry(rect());
    const QSize grip = m_grip->sizeHint();
    m_grip->setGeometry(width() - grip.width(), height() - grip.height(), grip.width(),
                        grip.height());
}

}  // namespace quorvin::app
