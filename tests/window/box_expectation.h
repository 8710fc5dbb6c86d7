// Whether a test expects a modal message box now, shared by the two kinds of box watchers of
// each window's test program: a test's own BoxWatch (or BoxAnswerer) holds an expectation from
// its making until it has answered its boxes and the last of them has closed; the watcher of
// unexpected boxes, which every window test program runs, leaves boxes alone while any is held.
// All on the window's thread.
#pragma once

#include <string>

#include "tests/window/window_driver.h"

namespace quorvin::testing {

class BoxExpectation {
public:
    BoxExpectation() { ++s_held; }
    ~BoxExpectation() { Release(); }
    BoxExpectation(const BoxExpectation&) = delete;
    BoxExpectation& operator=(const BoxExpectation&) = delete;

    // No more boxes are expected by this holder; a second release does nothing.
    void Release() {
        if (m_held) {
            m_held = false;
            --s_held;
        }
    }
    static bool AnyHeld() { return s_held > 0; }

private:
    bool m_held = true;
    static inline int s_held = 0;
};

// The failure a box that no test expected gives the test that is running: it names the box.
inline std::string UnexpectedBoxFailure(const Box& box) {
    return "A message box the test did not expect was closed: caption \"" + box.caption +
           "\", text \"" + box.text + "\"";
}

}  // namespace quorvin::testing
