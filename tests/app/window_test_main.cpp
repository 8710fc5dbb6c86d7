// The window tests share one application object, made after GoogleTest has read its flags so
// that listing the tests needs no display, and one watcher of the message boxes they do not
// expect.
#include <gtest/gtest.h>

#include "app/application.h"
#include "tests/app/unexpected_boxes.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    quorvin::app::Application application(argc, argv);
    // Tests close windows; that must not end the event loops of later tests' message boxes.
    application.setQuitOnLastWindowClosed(false);
    testing::AddGlobalTestEnvironment(new quorvin::testing::UnexpectedBoxes);
    return RUN_ALL_TESTS();
}
