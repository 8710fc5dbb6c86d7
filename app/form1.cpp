#include "form1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSessionManager>
#include <QShowEvent>
#include <QTimer>

#include "application.h"
#include "clock_text.h"
#include "form_texts.h"
#include "handler_guard.h"
#include "input_check.h"
#include "qt_text.h"
#include "report_view.h"
#include "saved_inputs.h"
#include "text.h"

namespace quorvin {
namespace {

// The character a key press types, with Enter (either key) as 13; 0 when it types none.
char16_t TypedCharacter(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        return TForm1::kEnter;
    }
    return event.text().isEmpty() ? u'\0' : event.text().front().unicode();
}

QDateTime ToDateTime(std::chrono::system_clock::time_point when) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    return QDateTime::fromMSecsSinceEpoch(
        duration_cast<milliseconds>(when.time_since_epoch()).count());
}

}  // namespace

TForm1::TForm1(EngineOptions options, std::filesystem::path configPath, QWidget* parent)
    : QMainWindow(parent),
      m_configPath(std::move(configPath)),
      m_now(options.clock),
      m_engine(*this, std::move(options)) {
    BuildWindow();
    BuildTimers();
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &TForm1::CommitSession);
    FormCreate();
}

// Settings.

void TForm1::readconfig() {
    m_saved = form::ReadInputs(m_configPath);
    Edit1->setText(ToQString(ShownText(m_saved.plate)));
    Edit2->setText(ToQString(ShownText(m_saved.engine)));
}

void TForm1::writeconfig() {
    form::WriteInputs(m_configPath, PlateText(), EngineText());
}

// Handlers.

void TForm1::FormCreate() {
    RunGuarded([this] { readconfig(); });
}

void TForm1::FormShow() {
    RunGuarded([this] { Edit1->setFocus(Qt::OtherFocusReason); });
}

// When the inputs cannot be saved, the error box says so, and the window stays open unless the
// user chooses to close it without saving.
void TForm1::FormCloseQuery(bool& CanClose) {
    if (!RunGuarded([this] { writeconfig(); })) {
        CanClose = AskCloseWithoutSaving();
    }
}

void TForm1::Edit1KeyPress(char16_t Key) {
    RunGuarded([this, Key] {
        if (Key == kEnter) {
            Edit2->setFocus(Qt::OtherFocusReason);
        }
    });
}

void TForm1::Edit2KeyPress(char16_t Key) {
    RunGuarded([this, Key] {
        if (Key == kEnter) {
            SpeedButton1Click();
        }
    });
}

void TForm1::SpeedButton1Click() {
    RunGuarded([this] {
        if (!form::IsQueryInputValid(Edit1->text().toStdString(), Edit2->text().toStdString())) {
            ShowInputWarning();
            return;
        }
        m_engine.ResetQuery();
        ListView1->setRowCount(0);
        ListView2->setRowCount(0);
        ListView3->setRowCount(0);
        Memo1->clear();
        Timer1->start();
    });
}

void TForm1::Timer1Timer() {
    RunGuarded([this] { m_engine.Timer1Timer(); });
}

// Shows the time and wakes again just after the next second boundary.
void TForm1::Timer2Timer() {
    RunGuarded([this] {
        const QDateTime now = ToDateTime(m_now());
        Timer2->start(MsecsToNextSecond(now));
        ClockPanel->setText(ClockText(now, QLocale::system()));
    });
}

// Events.

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    FormCloseQuery(canClose);
    event->setAccepted(canClose);
}

// Hands every character typed in Edit1 or Edit2 to its handler; the key goes on unchanged.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == Edit1 || watched == Edit2)) {
        if (const char16_t key = TypedCharacter(*static_cast<QKeyEvent*>(event)); key != 0) {
            watched == Edit1 ? Edit1KeyPress(key) : Edit2KeyPress(key);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The desktop session is ending: save as on a close request; a failed save asks to cancel.
void TForm1::CommitSession(QSessionManager& manager) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose && manager.allowsInteraction()) {
        manager.cancel();
        manager.release();
    }
}

bool TForm1::AskCloseWithoutSaving() {
    QMessageBox box(QMessageBox::Question, Application::Title(),
                    ToQString(form::kCloseWithoutSaving), QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TForm1::ShowInputWarning() {
    QMessageBox box(QMessageBox::NoIcon, ToQString(form::kWarningCaption),
                    ToQString(form::kInputWarning), QMessageBox::Ok, this);
    box.exec();
}

}  // namespace quorvin
