#include "application.h"

#include <QFileInfo>
#include <QMessageBox>

#include "artwork.h"
#include "cursor_blink_timeout.h"
#include "error_text.h"

namespace quorvin {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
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
