// The application object: the program's title and its one top-level error box.
#pragma once

#include <QApplication>
#include <QString>

namespace quorvin {

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    // The executable's file name without its extension.
    static QString Title();
    // The message as the error box shows it: a full stop is added when its last character
    // sorts after "."; an empty message stays empty.
    static QString ErrorText(QString message);
    // Shows `message` modally with the error icon, one OK button and Title() as caption.
    static void ShowError(const QString& message);
};

}  // namespace quorvin
