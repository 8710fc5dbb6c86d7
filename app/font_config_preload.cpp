#include "app/font_config_preload.h"

#include <fontconfig/fontconfig.h>

namespace quorvin::app {

// FcInit loads the configuration that every later call uses; fontconfig keeps it for the
// process, whichever thread asked first.
FontConfigPreload::FontConfigPreload() : m_thread([] { FcInit(); }) {}

void FontConfigPreload::Wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace quorvin::app
