// The message boxes of the Win32 window's tests: what a box shows, read back with window
// messages; the watch that answers the boxes a test expects; and the watcher of the boxes no
// test expects, which every Win32 window test program runs from its main. Both poll from thread
// timers, which every message loop of the thread runs, a box's own modal loop too, and share
// whether a box is expected now (BoxExpectation).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/window/window_driver.h"

namespace quorvin::testing {

// A visible message box of this thread other than `except`; nullptr when there is none.
HWND FindBox(HWND except);
// What a box shows: its caption, text, icon, buttons and default button.
Box ReadBox(HWND box);

// Answers the next boxes, as WindowDriver::WatchBoxes says.
std::unique_ptr<BoxWatch> WatchWin32Boxes(std::function<bool()> until, std::vector<Answer> answers);

// While no watch expects a box, a box that shows is recorded, closed with its default button
// (else Cancel) and fails the test that is running, naming the box: so a test fails on such a
// box, never hangs.
class UnexpectedBoxes : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    // Every box it has closed, in order.
    static const std::vector<Box>& Seen() { return s_seen; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

    static inline UINT_PTR s_timer = 0;
    static inline HWND s_last = nullptr;  // the box closed last, while it closes
    static inline std::vector<Box> s_seen;
};

}  // namespace quorvin::testing
