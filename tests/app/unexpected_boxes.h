// The watcher of message boxes that no test expects, which every Qt window test program runs
// from its main: while no BoxAnswerer holds an expectation (BoxExpectation), a message box that
// shows is recorded, closed with its default button (else its escape button) and fails the test
// that is running, naming the box; so a test fails on such a box, never hangs. A timer on the
// application polls, which every event loop runs, the box's own modal loop too.
#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

#include "tests/window/window_driver.h"

class QMessageBox;

namespace quorvin::testing {

class UnexpectedBoxes : public ::testing::Environment {
public:
    // Once the application object exists.
    void SetUp() override;
    void TearDown() override;

    // Every box it has closed, in order.
    static const std::vector<Box>& Seen() { return s_seen; }

private:
    void Poll();
    void Close(QMessageBox& box);

    std::unique_ptr<QTimer> m_poll;
    QPointer<QMessageBox> m_last;  // the box closed last, while it closes
    static inline std::vector<Box> s_seen;
};

}  // namespace quorvin::testing
