// The application object: the program's names, Qt's own texts in Chinese, the window icon.
#pragma once

#include <QApplication>

#include "app/font_config_preload.h"

namespace quorvin::app {

// FontConfigPreload comes first, so that fontconfig reads its configuration while QApplication
// is being made.
class Application : private FontConfigPreload, public QApplication {
public:
    Application(int& argc, char** argv);
};

}  // namespace quorvin::app
