// The query view on TForm1's controls. Texts cross to and from the engine as UTF-8 and are
// shown as plain text: nothing from the site is ever read as markup. A byte that did not decode
// shows as U+FFFD.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include "form1.h"
#include "qt_text.h"
#include "report_view.h"
#include "text.h"

namespace quorvin {

std::string TForm1::ProvinceText() const {
    return ComboBox1->currentText().toStdString();
}

// No item is selected while the field shows what the user typed.
int TForm1::ProvinceIndex() const {
    return m_typedProvince ? -1 : ComboBox1->currentIndex();
}

std::string TForm1::PlateText() const {
    return form::InputValue(Edit1->text().toStdString(), m_saved.plate);
}

std::string TForm1::EngineText() const {
    return form::InputValue(Edit2->text().toStdString(), m_saved.engine);
}

void TForm1::AppendLogLine(const std::string& line) {
    Memo1->appendPlainText(ToQString(ShownText(line)));
}

int TForm1::AddRow(ResultTable table) {
    return Table(table)->AddRow();
}

void TForm1::SetCaption(ResultTable table, int row, const std::string& text) {
    Table(table)->SetCaption(row, ToQString(ShownText(text)));
}

void TForm1::AppendSubItem(ResultTable table, int row, const std::string& text) {
    Table(table)->AppendSubItem(row, ToQString(ShownText(text)));
}

void TForm1::StopQueryTick() {
    Timer1->stop();
}

// From the exchange's thread: the tick runs on the window's thread, after what is queued there.
void TForm1::RequestQueryTick() {
    QMetaObject::invokeMethod(this, &TForm1::Timer1Timer, Qt::QueuedConnection);
}

ReportView* TForm1::Table(ResultTable table) const {
    switch (table) {
        case ResultTable::Vehicle:
            return ListView1;
        case ResultTable::Violation:
            return ListView2;
        case ResultTable::ViolationDetail:
            return ListView3;
    }
    return ListView1;
}

}  // namespace quorvin
