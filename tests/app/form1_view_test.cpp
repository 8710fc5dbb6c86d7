// The Qt side of the query view: only the first cell is editable, the log has no scroll bars, and
// the edits take pasted text up to its first line break.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include "window_fixture.h"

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

TEST_F(Form1View, RowsFillLeftToRightAndOnlyTheFirstCellIsEditable) {
    auto* table = Find<QTableWidget>("ListView2");
    EXPECT_EQ(Form().AddRow(ResultTable::Violation), 0);
    const int row = Form().AddRow(ResultTable::Violation);
    ASSERT_EQ(row, 1);
    EXPECT_EQ(table->item(row, 0)->text(), "");
    Form().SetCaption(ResultTable::Violation, row, "1");
    Form().AppendSubItem(ResultTable::Violation, row, "2024-03-09 10:00");
    Form().AppendSubItem(ResultTable::Violation, row, "长安街");
    EXPECT_EQ(table->item(row, 0)->text(), "1");
    EXPECT_EQ(table->item(row, 1)->text(), "2024-03-09 10:00");
    EXPECT_EQ(table->item(row, 2)->text(), "长安街");
    EXPECT_EQ(table->item(row, 3), nullptr);  // a row filled part-way stays so
    EXPECT_TRUE(table->item(row, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(table->item(row, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(Find<QTableWidget>("ListView1")->rowCount(), 0);
    EXPECT_EQ(Find<QTableWidget>("ListView3")->rowCount(), 0);
}

TEST_F(Form1View, SiteTextsAreShownLiterally) {
    const std::string markup = "<b>粗</b><img src=\"x.png\"><a href=\"http://x/\">链接</a>&amp;";
    Form().AppendLogLine("first");
    Form().AppendLogLine(markup);
    const int row = Form().AddRow(ResultTable::Vehicle);
    Form().SetCaption(ResultTable::Vehicle, row, markup);
    auto* log = Find<QPlainTextEdit>("Memo1");
    EXPECT_EQ(log->toPlainText().toStdString(), "first\n" + markup);
    EXPECT_EQ(Find<QTableWidget>("ListView1")->item(row, 0)->text().toStdString(), markup);
    EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(log->isReadOnly());
}

}  // namespace
}  // namespace quorvin::testing
