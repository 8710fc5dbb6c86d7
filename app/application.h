// The application object: the program's names, Qt's own texts in Chinese, the window icon.
#pragma once

#include <QApplication>

namespace quorvin::app {

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);
};

}  // namespace quorvin::app
