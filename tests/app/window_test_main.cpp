// The window tests share one application object, made after GoogleTest has read its flags so
// that listing the tests needs no display, in a process whose heap hands large blocks back as
// the program's does, one watcher of the message boxes they do not expect,
// and a runtime folder of their own, so that the windows of test programs running beside them
// are not taken for other copies of Quorvin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/application.h"
#include "base/platform/memory.h"
#include "tests/app/unexpected_boxes.h"
#include "tests/support/temporary_folder.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    const quorvin::testing::TemporaryFolder runtime;
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    quorvin::platform::ReturnLargeBlocks();
    quorvin::app::Application application(argc, argv);
    // Tests close windows; that must not end the event loops of later tests' message boxes.
    application.setQuitOnLastWindowClosed(false);
    testing::AddGlobalTestEnvironment(new quorvin::testing::UnexpectedBoxes);
    return RUN_ALL_TESTS();
}
