// A status bar as the system draws one with panels: the panels side by side without gaps, the
// last one reaching the bar's right edge, and the size grip over the last panel's right end.
#pragma once

#include <QStatusBar>

class QSizeGrip;

namespace quorvin::app {

class StatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent);

    // Adds a panel after the others: `width` pixels wide, or the rest of the bar for 0.
    void AddPanel(QWidget* panel, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_panels;
    QSizeGrip* m_grip;
};

}  // namespace quorvin::app
