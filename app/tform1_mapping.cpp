// form::Controls on TForm1's Qt widgets. Texts cross as UTF-8 and are shown as plain text:
// nothing from the site is ever read as markup.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <array>

#include "app/clock_text.h"
#include "app/qt_text.h"
#include "app/report_view.h"
#include "app/tform1.h"
#include "form/report_columns.h"

namespace quorvin::app {
namespace {

QDateTime ToDateTime(std::chrono::system_clock::time_point when) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    return QDateTime::fromMSecsSinceEpoch(
        duration_cast<milliseconds>(when.time_since_epoch()).count());
}

// A modal box over `parent` whose texts are never read as markup.
int ShowBox(QMessageBox::Icon icon, const std::string& caption, const std::string& text,
            QMessageBox::StandardButtons buttons, QWidget* parent,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
    QMessageBox box(icon, ToQString(caption), ToQString(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(defaultButton);
    }
    return box.exec();
}

}  // namespace

std::string TForm1::EditText(form::Edit edit) const {
    return EditOf(edit)->text().toStdString();
}

void TForm1::SetEditText(form::Edit edit, const std::string& text) {
    EditOf(edit)->setText(ToQString(text));
}

void TForm1::FocusEdit(form::Edit edit) {
    EditOf(edit)->setFocus(Qt::OtherFocusReason);
}

std::string TForm1::ProvinceText() const {
    return ComboBox1->currentText().toStdString();
}

// No item is selected while the field shows what the user typed.
int TForm1::ProvinceIndex() const {
    return m_typedProvince ? -1 : ComboBox1->currentIndex();
}

int TForm1::AddRow(ResultTable table) {
    return Table(table)->AddRow();
}

void TForm1::SetCell(ResultTable table, int row, int column, const std::string& text) {
    Table(table)->SetCell(row, column, ToQString(text));
}

void TForm1::ClearRows(ResultTable table) {
    Table(table)->setRowCount(0);
}

std::vector<int> TForm1::SelectedRows(ResultTable table) const {
    return Table(table)->SelectedRows();
}

int TForm1::FocusedRow(ResultTable table) const {
    return Table(table)->FocusedRow();
}

void TForm1::FocusRow(ResultTable table, int row) {
    Table(table)->FocusRow(row);
}

void TForm1::SelectRow(ResultTable table, int row) {
    Table(table)->SelectRow(row);
}

void TForm1::AppendLogLine(const std::string& line) {
    Memo1->appendPlainText(ToQString(line));
}

void TForm1::ClearLog() {
    Memo1->clear();
}

void TForm1::StartQueryTick() {
    Timer1->start();
}

void TForm1::StopQueryTick() {
    Timer1->stop();
}

// From the exchange's thread: the tick runs on the window's thread, after what is queued there.
void TForm1::PostQueryTick() {
    QMetaObject::invokeMethod(
        this, [this] { m_form.Timer1Timer(); }, Qt::QueuedConnection);
}

std::string TForm1::ShortDate(std::chrono::system_clock::time_point when) const {
    return app::ShortDate(ToDateTime(when), QLocale::system()).toStdString();
}

std::string TForm1::LongTime(std::chrono::system_clock::time_point when) const {
    return app::LongTime(ToDateTime(when), QLocale::system()).toStdString();
}

void TForm1::SetClockText(const std::string& text) {
    ClockPanel->setText(ToQString(text));
}

void TForm1::WakeClockAfter(int msecs) {
    Timer2->start(msecs);
}

void TForm1::ShowWarning(const std::string& caption, const std::string& text) {
    ShowBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
}

// Over the window that is active: an error may come while another box is open.
void TForm1::ShowError(const std::string& caption, const std::string& text) {
    ShowBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
}

bool TForm1::Ask(const std::string& caption, const std::string& text) {
    return ShowBox(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, this,
                   QMessageBox::No) == QMessageBox::Yes;
}

void TForm1::SetClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(ToQString(text));
}

// Over the whole window; the edits keep their text pointer.
void TForm1::ShowBusyPointer(bool busy) {
    if (busy) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

bool TForm1::AnotherCopyOpen() const {
    return m_copyLock.AnotherCopyOpen();
}

// Before the window is first shown.
void TForm1::CenterOnScreen() {
    if (const QScreen* where = screen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        where->availableGeometry()));
    }
}

QLineEdit* TForm1::EditOf(form::Edit edit) const {
    return edit == form::Edit::Edit1 ? Edit1 : Edit2;
}

ReportView* TForm1::Table(ResultTable table) const {
    return std::array{ListView1, ListView2, ListView3}[TableIndex(table)];
}

}  // namespace quorvin::app
