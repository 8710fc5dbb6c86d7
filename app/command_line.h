// The program's command line: --help and --version, besides the options Qt's application
// object takes itself (-platform, -style, -session ...), which are left to it. It is read before
// any window or display is needed, so that answering it never needs a display.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvin::app {

struct CommandLine {
    enum class Action {
        Run,          // open the window
        ShowHelp,     // print the help and end
        ShowVersion,  // print the version and end
        Refuse,       // print `error` and end with a failure
    };
    Action action = Action::Run;
    QString error;  // for Refuse: what was not understood, on one line
};

// Reads `arguments`, the program's name first.
CommandLine ParseCommandLine(const QStringList& arguments);

// Answers main()'s command line: the help or the version on standard output (exit status 0), or
// why it was refused on standard error (exit status 2). Nothing when the window is to open.
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace quorvin::app
