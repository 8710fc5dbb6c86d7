// The Win32 window's tests: the common controls are registered once, as the program does, and
// one watcher closes the message boxes the tests do not expect.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "tests/win32/win32_boxes.h"

int main(int argc, char** argv) {
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new quorvin::testing::UnexpectedBoxes);
    return RUN_ALL_TESTS();
}
