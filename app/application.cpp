#include "app/application.h"

#include <QAccessible>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/artwork.h"
#include "app/cursor_blink_timeout.h"
#include "app/province_accessible.h"
#include "base/program_info.h"

namespace quorvin::app {

Application::Application(int& argc, char** argv) : FontConfigPreload(), QApplication(argc, argv) {
    // The window's class on X11 and its application id on Wayland: how a desktop matches the
    // window to the installed desktop entry and its icon.
    setApplicationName(QStringLiteral("quorvin"));
    setApplicationVersion(QStringLiteral(QUORVIN_VERSION));
    setDesktopFileName(QStringLiteral(QUORVIN_APP_ID));
    // The window is Chinese whatever the system's language: so are Qt's own texts in it, from
    // the translations installed with Qt (Debian's qt6-translations-l10n, which the package
    // depends on). Without them Qt's texts stay English.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QStringLiteral("qtbase_zh_CN"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(qtTexts);
    }
    setWindowIcon(WindowIcon());
    QAccessible::installFactory(&ProvinceAccessible::Factory);
    new CursorBlinkTimeout(10'000, this);
    // Qt then finds fontconfig ready when the window's first text asks for a font.
    FontConfigPreload::Wait();
}

}  // namespace quorvin::app
