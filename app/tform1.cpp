#include "app/tform1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSessionManager>
#include <QShowEvent>

#include "app/qt_text.h"
#include "form/form_texts.h"

namespace quorvin::app {
namespace {

// The character a key press types, with Enter (either key) as 13; 0 when it types none.
char16_t TypedCharacter(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        return form::Form1::kEnter;
    }
    return event.text().isEmpty() ? u'\0' : event.text().front().unicode();
}

}  // namespace

TForm1::TForm1(EngineOptions options, std::filesystem::path configPath, QWidget* parent)
    : QMainWindow(parent), m_form(*this, std::move(options), std::move(configPath)) {
    BuildWindow();
    BuildTimers();
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &TForm1::CommitSession);
    m_form.FormCreate();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        m_form.FormShow();
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    m_form.FormCloseQuery(canClose);
    event->setAccepted(canClose);
}

// Hands every character typed in Edit1 or Edit2 to its handler; the key goes on unchanged.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == Edit1 || watched == Edit2)) {
        if (const char16_t key = TypedCharacter(*static_cast<QKeyEvent*>(event)); key != 0) {
            watched == Edit1 ? m_form.Edit1KeyPress(key) : m_form.Edit2KeyPress(key);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// A table's menu: "复制(&C)" with its shortcut beside it, greyed when there is no row to copy.
void TForm1::ShowTableMenu(ResultTable table, QPoint at) {
    QMenu menu(this);
    QAction* copy = menu.addAction(ToQString(form::kCopy));
    copy->setShortcut(QKeySequence(ToQString(form::kCopyShortcut)));
    copy->setShortcutContext(Qt::WidgetShortcut);  // a hint: Ctrl+C itself is the table's
    copy->setShortcutVisibleInContextMenu(true);
    copy->setEnabled(m_form.ListViewCanCopy(table));
    if (menu.exec(at) == copy) {
        m_form.ListViewCopy(table);
    }
}

// The desktop session is ending; a window that may not go asks the session to wait.
void TForm1::CommitSession(QSessionManager& manager) {
    if (!m_form.SessionEnding() && manager.allowsInteraction()) {
        manager.cancel();
        manager.release();
    }
}

}  // namespace quorvin::app
