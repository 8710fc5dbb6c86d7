#include "application.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QTranslator>

#include "artwork.h"
#include "cursor_blink_timeout.h"
#include "error_text.h"
#include "program_info.h"

namespace quorvin {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The window's class on X11 and its application id on Wayland: how a desktop matches the
    // window to the installed desktop entry and its icon.
    setApplicationName(QStringLiteral("quorvin"));
    setApplicationVersion(QStringLiteral(QUORVIN_VERSION));
    setDesktopFileName(QStringLiteral(QUORVIN_APP_ID));
    // The window is Chinese whatever the system's language: so are Qt's own texts in it.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QStringLiteral(":/translations/qtbase_zh_CN.qm"))) {
        installTranslator(qtTexts);
    }
    setWindowIcon(WindowIcon());
    new CursorBlinkTimeout(10'000, this);
}

QString Application::Title() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString Application::ErrorText(QString message) {
    return QString::fromStdString(form::ErrorText(message.toStdString()));
}

void Application::ShowError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, Title(), ErrorText(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    // Messages may carry paths or site texts: never interpret them as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace quorvin
