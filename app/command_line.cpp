#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#include "base/program_info.h"

namespace quorvin::app {
namespace {

constexpr int kUsageError = 2;

// Every option Qt's application object takes from the command line itself on Linux (Qt 6, the
// X11 platform), as Qt's documentation and its libraries list them; the value name is empty for
// those that take no value. They are left to Qt.
struct QtOption {
    const char* name;
    const char* valueName;
};
constexpr QtOption kQtOptions[] = {
    // QCoreApplication.
    {"qmljsdebugger", "port"},
    // QGuiApplication.
    {"platform", "platformName[:options]"},
    {"platformpluginpath", "path"},
    {"platformtheme", "platformTheme"},
    {"plugin", "plugin"},
    {"qwindowgeometry", "geometry"},
    {"qwindowicon", "icon"},
    {"qwindowtitle", "title"},
    {"reverse", ""},
    {"session", "session"},
    {"testability", ""},
    // QGuiApplication on X11, and the X11 platform itself.
    {"display", "hostname:screen_number"},
    {"geometry", "geometry"},
    {"title", "title"},
    {"icon", "icon"},
    {"name", "name"},
    {"visual", "visual"},
    {"nograb", ""},
    {"dograb", ""},
    // QApplication.
    {"style", "style"},
    {"stylesheet", "stylesheet"},
    {"widgetcount", ""},
};

const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Show this help and end."));
const QCommandLineOption kVersion({QStringLiteral("v"), QStringLiteral("version")},
                                  QStringLiteral("Show the version and end."));

void Configure(QCommandLineParser& parser) {
    // Qt's own options come with one dash ("-platform offscreen"), so one dash starts a long
    // option here too; two work as well.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Looks up a vehicle's traffic-violation record on the traffic authority's site.\n"
        "The plate and engine number are kept in config.ini: beside the program, or for an\n"
        "installed program in $XDG_CONFIG_HOME/quorvin/ (~/.config/quorvin/).\n"
        "QUORVIN_SITE=HOST:PORT in the environment sends every connection there."));
    parser.addOption(kHelp);
    parser.addOption(kVersion);
    for (const QtOption& qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        option.setValueName(QString::fromLatin1(qt.valueName));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    Configure(parser);
    if (!parser.parse(arguments)) {
        return {CommandLine::Action::Refuse, parser.errorText()};
    }
    if (!parser.positionalArguments().isEmpty()) {
        return {CommandLine::Action::Refuse,
                QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments()[0])};
    }
    if (parser.isSet(kHelp)) {
        return {CommandLine::Action::ShowHelp, {}};
    }
    if (parser.isSet(kVersion)) {
        return {CommandLine::Action::ShowVersion, {}};
    }
    return {};
}

std::optional<int> AnswerCommandLine(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(ArgumentsOf(argc, argv));
    switch (line.action) {
        case CommandLine::Action::Run:
            return std::nullopt;
        case CommandLine::Action::ShowHelp: {
            // The help's usage line names the program as it was started: that takes an
            // application object, and this one needs no display.
            QCoreApplication core(argc, argv);
            QCommandLineParser parser;
            Configure(parser);
            std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
            return 0;
        }
        case CommandLine::Action::ShowVersion:
            std::fputs("quorvin " QUORVIN_VERSION "\n", stdout);
            return 0;
        case CommandLine::Action::Refuse:
            std::fprintf(stderr, "quorvin: %s Try 'quorvin --help'.\n",
                         line.error.simplified().toLocal8Bit().constData());
            return kUsageError;
    }
    return std::nullopt;
}

}  // namespace quorvin::app
