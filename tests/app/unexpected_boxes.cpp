/*
 * Every 20 ms a timer has Poll() look through the top-level windows, and Close() deals with each
 * new visible message box. The box's texts are copied to s_seen before it is dismissed, and they
 * outlast TearDown(), which only ends the polling.
 */
#include "tests/app/unexpected_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "tests/window/box_expectation.h"

namespace quorvin::testing {

void UnexpectedBoxes::SetUp() {
    m_poll = std::make_unique<QTimer>();
    QObject::connect(m_poll.get(), &QTimer::timeout, [this] { Poll(); });
    m_poll->start(20);
}

void UnexpectedBoxes::TearDown() {
    m_poll.reset();
}

void UnexpectedBoxes::Poll() {
    if (BoxExpectation::AnyHeld()) {
        return;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box != nullptr && box != m_last && box->isVisible()) {
            Close(*box);
        }
    }
}

void UnexpectedBoxes::Close(QMessageBox& box) {
    Box seen;
    seen.caption = box.windowTitle().toStdString();
    seen.text = box.text().toStdString();
    s_seen.push_back(std::move(seen));
    // Marked before the click, so that a poll while the box is closing passes it by.
    m_last = &box;
    ADD_FAILURE() << UnexpectedBoxFailure(s_seen.back());
    QAbstractButton* button = box.defaultButton();
    if (button == nullptr) {
        button = box.escapeButton();
    }
    if (button != nullptr) {
        button->click();
    } else {
        box.reject();
    }
}

}  // namespace quorvin::testing
