// The query view on TForm1's controls. Texts cross to and from the engine as UTF-8 and are
// shown as plain text: nothing from the site is ever read as markup.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include "form1.h"
#include "report_view.h"

namespace quorvin {

std::string TForm1::ProvinceText() const {
    return ComboBox1->currentText().toStdString();
}

// No item is selected once the typed text differs from the selected item.
int TForm1::ProvinceIndex() const {
    const int index = ComboBox1->currentIndex();
    if (index >= 0 && ComboBox1->currentText() != ComboBox1->itemText(index)) {
        return -1;
    }
    return index;
}

std::string TForm1::PlateText() const {
    return Edit1->text().toStdString();
}

std::string TForm1::EngineText() const {
    return Edit2->text().toStdString();
}

void TForm1::AppendLogLine(const std::string& line) {
    Memo1->appendPlainText(QString::fromStdString(line));
}

int TForm1::AddRow(ResultTable table) {
    return Table(table)->AddRow();
}

void TForm1::SetCaption(ResultTable table, int row, const std::string& text) {
    Table(table)->SetCaption(row, QString::fromStdString(text));
}

void TForm1::AppendSubItem(ResultTable table, int row, const std::string& text) {
    Table(table)->AppendSubItem(row, QString::fromStdString(text));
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
