// The query view on the controls: inputs read as the engine sees them, rows and log lines
// shown as plain text.
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "window_fixture.h"

namespace quorvin::testing {
namespace {

class Form1View : public WindowTest {
protected:
    void SetUp() override { Show(); }

    // Types `text` as an input method commits it, replacing the selection.
    static void Type(QWidget* widget, const QString& text) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(widget, &commit);
    }
};

TEST_F(Form1View, InputsCrossAsUtf8AsTyped) {
    Find<QLineEdit>("Edit1")->setText(" a12345 ");
    Find<QLineEdit>("Edit2")->setText("发动机 6789");
    EXPECT_EQ(Form().PlateText(), " a12345 ");
    EXPECT_EQ(Form().EngineText(), "发动机 6789");
    EXPECT_EQ(Form().ProvinceText(), "京");
    EXPECT_EQ(Form().ProvinceIndex(), 0);
}

struct ProvinceCase {
    const char* name;
    int select;         // item selected first
    const char* typed;  // then typed over the field; nullptr types nothing
    const char* text;   // province text
    int index;          // province index
};

TEST_F(Form1View, ProvinceTextAndIndex) {
    // Typed text selects no item, even an item's own character once the focus has left.
    const ProvinceCase cases[] = {
        {"selected item", 18, nullptr, "粤", 18},
        {"typed over the selection", 18, "港", "港", -1},
        {"typed another item's character", 3, "沪", "沪", -1},
        {"selected again after typing", 5, nullptr, "辽", 5},
    };
    auto* combo = Find<QComboBox>("ComboBox1");
    for (const ProvinceCase& c : cases) {
        combo->setCurrentIndex(c.select);
        if (c.typed != nullptr) {
            combo->setFocus();
            combo->lineEdit()->selectAll();
            Type(combo->lineEdit(), QString::fromUtf8(c.typed));
            Find<QLineEdit>("Edit1")->setFocus();  // Qt selects a matching item here
        }
        EXPECT_EQ(Form().ProvinceText(), c.text) << c.name;
        EXPECT_EQ(Form().ProvinceIndex(), c.index) << c.name;
    }
}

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

TEST_F(Form1View, TheLogKeepsItsLastTenThousandLines) {
    for (int i = 1; i <= 10'005; ++i) {
        Form().AppendLogLine("line " + std::to_string(i));
    }
    const QTextDocument* log = Find<QPlainTextEdit>("Memo1")->document();
    EXPECT_EQ(log->blockCount(), 10'000);
    EXPECT_EQ(log->firstBlock().text(), "line 6");
    EXPECT_EQ(log->lastBlock().text(), "line 10005");
}

}  // namespace
}  // namespace quorvin::testing
