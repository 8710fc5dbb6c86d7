// The Qt side of the query view: only the first cell of a row is editable, the log has no
// scroll bars and may be typed in, and the edits take pasted text up to its first line break.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include "tests/app/window_fixture.h"

namespace quorvin::testing {
namespace {

class Form1View : public WindowTest {
protected:
    void SetUp() override { Show(); }
};

TEST_F(Form1View, PastedTextStopsAtItsFirstLineBreak) {
    auto* edit = Find<QLineEdit>("Edit1");
    const struct {
        const char* name;
        const char* before;
        int cursor;
        const char* pasted;
        const char* after;
    } cases[] = {
        {"into an empty edit", "", 0, "A12345\r\nB67890", "A12345"},
        {"between two characters", "XY", 1, "AB\nCD\nEF", "XABY"},
        {"a lone CR", "", 0, "A1\rZ", "A1"},
        {"nothing before the break", "XY", 2, "\nAB", "XY"},
    };
    for (const auto& c : cases) {
        edit->setText(QString::fromUtf8(c.before));
        edit->setCursorPosition(c.cursor);
        edit->insert(QString::fromUtf8(c.pasted));  // what a paste does
        EXPECT_EQ(edit->text().toStdString(), c.after) << c.name;
    }
}

TEST_F(Form1View, OnlyTheFirstCellOfARowIsEditable) {
    form::Controls& controls = Window();
    const int row = controls.AddRow(ResultTable::Violation);
    controls.SetCell(ResultTable::Violation, row, 0, "1");
    controls.SetCell(ResultTable::Violation, row, 1, "2024-03-09 10:00");
    auto* table = Find<QTableWidget>("ListView2");
    EXPECT_TRUE(table->item(row, 0)->flags() & Qt::ItemIsEditable);
    for (int column = 1; column < table->columnCount(); ++column) {
        EXPECT_FALSE(table->item(row, column)->flags() & Qt::ItemIsEditable) << column;
    }
}

TEST_F(Form1View, TheLogHasNoScrollBarsAndTakesTyping) {
    auto* log = Find<QPlainTextEdit>("Memo1");
    EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(log->isReadOnly());
}

}  // namespace
}  // namespace quorvin::testing
