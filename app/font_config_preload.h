// fontconfig reads its configuration, some sixty XML files on a Debian desktop, when the first
// font is looked up, which would be the window's first text. Made before the application
// object, this has it read on a thread of its own meanwhile, while Qt connects to the display.
#pragma once

#include <thread>

namespace quorvin::app {

class FontConfigPreload {
public:
    FontConfigPreload();

    // Waits until fontconfig has its configuration.
    void Wait();

private:
    std::jthread m_thread;
};

}  // namespace quorvin::app
