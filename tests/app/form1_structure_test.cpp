// The Qt window's own side of its controls: object names, kinds, parents, font, alignments,
// the button's policy, timers, status panels and accessible names. What both windows share is
// in tests/window/window_cases.cpp.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "app/clock_text.h"
#include "tests/app/window_fixture.h"

namespace quorvin::testing {
namespace {

class Form1Structure : public WindowTest {
protected:
    void SetUp() override { Show(); }

    // The nearest ancestor of `widget` (or itself) that is one of the window's named controls.
    static QString ControlOf(QWidget* widget) {
        for (; widget != nullptr; widget = widget->parentWidget()) {
            if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(u"qt_")) {
                return widget->objectName();
            }
        }
        return {};
    }
};

// The kind is a Qt class name checked with inherits(), so a subclass of it passes too. The parent
// is given by object name.
struct ControlRow {
    const char* name;
    const char* kind;
    const char* parent;
};

// Controls are looked up as plain QObjects because the timers in the table are not widgets. The
// direct parent is compared, so putting an extra container between two controls breaks the test
// even if the window looks the same.
TEST_F(Form1Structure, EveryControlHasItsNameKindAndParent) {
    const ControlRow rows[] = {
        {"Panel1", "QFrame", "Form1"},
        {"GroupBox1", "QGroupBox", "Panel1"},
        {"Label1", "QLabel", "GroupBox1"},
        {"ComboBox1", "QComboBox", "GroupBox1"},
        {"Edit1", "QLineEdit", "GroupBox1"},
        {"Label2", "QLabel", "GroupBox1"},
        {"Edit2", "QLineEdit", "GroupBox1"},
        {"SpeedButton1", "QToolButton", "GroupBox1"},
        {"GroupBox2", "QGroupBox", "Panel1"},
        {"ListView1", "QTableWidget", "GroupBox2"},
        {"Panel3", "QFrame", "GroupBox2"},
        {"ListView2", "QTableWidget", "Panel3"},
        {"Panel2", "QFrame", "GroupBox2"},
        {"ListView3", "QTableWidget", "Panel2"},
        {"Memo1", "QPlainTextEdit", "GroupBox2"},
        {"StatusBar1", "QStatusBar", "Form1"},
        {"Timer1", "QTimer", "Form1"},
        {"Timer2", "QTimer", "Form1"},
    };
    EXPECT_EQ(Window().objectName(), "Form1");
    for (const ControlRow& row : rows) {
        const QObject* control = Find<QObject>(row.name);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->inherits(row.kind)) << row.name;
        EXPECT_EQ(control->parent()->objectName(), row.parent) << row.name;
    }
}

TEST_F(Form1Structure, CaptionsAndFont) {
    EXPECT_EQ(Window().windowTitle(), "Quorvin(绿色免费软件)");
    EXPECT_FALSE(Window().windowIcon().isNull());
    EXPECT_EQ(Find<QGroupBox>("GroupBox1")->title(), "查询内容：");
    EXPECT_EQ(Find<QGroupBox>("GroupBox2")->title(), "查询结果：");
    EXPECT_EQ(Find<QLabel>("Label1")->text(), "车牌号：");
    EXPECT_EQ(Find<QLabel>("Label2")->text(), "发动机号/确认码：");
    // value(0) gives an empty string when the list has no families, so a missing font setting
    // fails the comparison instead of reading past the end.
    EXPECT_EQ(Window().font().families().value(0), "宋体");
    // The size is set in pixels, not points, so it does not change with the screen's resolution
    // and the fixed pixel layout keeps fitting.
    EXPECT_EQ(Window().font().pixelSize(), 12);
    // Where 宋体 is missing, the CJK fallback is what is drawn.
    EXPECT_TRUE(QFontInfo(Find<QLineEdit>("Edit1")->font()).family() == "宋体" ||
                QFontInfo(Find<QLineEdit>("Edit1")->font()).family() == "WenQuanYi Micro Hei");
}

TEST_F(Form1Structure, ColumnCaptionsAndAlignments) {
    const std::pair<const char*, QStringList> tables[] = {
        {"ListView1", {"车牌号", "号牌种类", "颜色", "检验有效期止", "状态"}},
        {"ListView2", {"序号", "违法时间", "违法地点", "违法行为", "处理情况"}},
        {"ListView3", {"违法代码", "违法行为", "处罚依据", "违法积分", "罚款金额"}},
    };
    for (const auto& [name, captions] : tables) {
        auto* table = Find<QTableWidget>(name);
        ASSERT_EQ(table->columnCount(), 5) << name;
        EXPECT_TRUE(table->showGrid()) << name;
        EXPECT_TRUE(table->verticalHeader()->isHidden()) << name;
        for (int column = 0; column < 5; ++column) {
            const QTableWidgetItem* header = table->horizontalHeaderItem(column);
            EXPECT_EQ(header->text(), captions[column]) << name;
            // The first column's caption is left-aligned and the other four are centred. The
            // header's value can also hold a vertical flag, so the mask keeps just the horizontal
            // part for the comparison.
            const Qt::Alignment horizontal =
                column == 0 ? Qt::AlignLeft : Qt::Alignment(Qt::AlignHCenter);
            EXPECT_EQ(Qt::Alignment(header->textAlignment()) & Qt::AlignHorizontal_Mask, horizontal)
                << name << " column " << column;
        }
    }
}

// Without focus the button leaves the keyboard where it was: after a click the user can go on
// typing in the same edit.
TEST_F(Form1Structure, TheButtonIsAFlatPictureThatNeverTakesFocus) {
    auto* button = Find<QToolButton>("SpeedButton1");
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(button->autoRaise());
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_EQ(button->iconSize(), QSize(32, 32));
    // An icon that failed to load gives a null pixmap, and with no text the button would then show
    // nothing at all.
    EXPECT_FALSE(button->icon().pixmap(32, 32).isNull());
}

TEST_F(Form1Structure, TimersStartOffAndOn) {
    auto* query = Find<QTimer>("Timer1");
    EXPECT_FALSE(query->isActive());
    // The interval is set while the timer is off, so starting a query just has to start it. Other
    // tests choose their waits by these 10 ms.
    EXPECT_EQ(query->interval(), 10);
    EXPECT_TRUE(Find<QTimer>("Timer2")->isActive());
}

TEST_F(Form1Structure, StatusBarPanelsAndSizeGrip) {
    auto* bar = Find<QStatusBar>("StatusBar1");
    EXPECT_EQ(bar->height(), 19);
    const auto* grip = bar->findChild<QSizeGrip*>();
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->geometry().bottomRight(), bar->rect().bottomRight());
    auto* credit = Find<QLabel>("StatusPanel0");
    auto* contact = Find<QLabel>("StatusPanel1");
    auto* clock = Find<QLabel>("StatusPanel2");
    EXPECT_EQ(credit->width(), 100);
    EXPECT_EQ(contact->width(), 280);
    EXPECT_TRUE(credit->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(contact->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(clock->alignment() & Qt::AlignLeft);
    EXPECT_FALSE(credit->text().isEmpty());
    EXPECT_FALSE(contact->text().isEmpty());
    // Side by side, the clock from the end of the contact line to the bar's right edge (156
    // pixels at the design size), the size grip over its right end.
    EXPECT_EQ(credit->mapTo(bar, QPoint(0, 0)).x(), 0);
    EXPECT_EQ(contact->x(), credit->x() + 100);
    EXPECT_EQ(clock->x(), contact->x() + 280);
    EXPECT_EQ(clock->mapTo(bar, QPoint(clock->width(), 0)).x(), bar->width());
    EXPECT_EQ(clock->width(), 156);
}

// The month, day and hour have two digits here, so the Chinese text is "2026/12/28 18:48:58", 19
// characters. Other locales order and shorten the parts differently, for example with a 12-hour
// clock and PM, so the fit is checked for each locale in the list.
TEST_F(Form1Structure, TheWholeClockTextShowsAtTheDesignSize) {
    auto* clock = Find<QLabel>("StatusPanel2");
    const auto* grip = Find<QStatusBar>("StatusBar1")->findChild<QSizeGrip*>();
    const QDateTime longest(QDate(2026, 12, 28), QTime(18, 48, 58));
    for (const char* locale : {"zh_CN", "C", "en_US"}) {
        const QLocale in(QString::fromLatin1(locale));
        const QString text = app::ShortDate(longest, in) + u' ' + app::LongTime(longest, in);
        // The label's own metrics are used, so the check follows whichever font is really drawn, a
        // fallback included.
        const QFontMetrics metrics = clock->fontMetrics();
        // The label's text starts after its frame and its indent of half an "x".
        const int textEnd = clock->x() + clock->contentsRect().x() +
                            metrics.horizontalAdvance(u'x') / 2 + metrics.horizontalAdvance(text);
        // The limit is the grip's left edge, not the label's right edge, because the grip covers
        // the end of the clock panel.
        EXPECT_LE(textEnd, grip->x()) << locale << ": " << text.toStdString();
    }
}

TEST_F(Form1Structure, AccessibleNamesAndBuddies) {
    // The button shows just a picture, and the tables and the log have no label tied to them, so a
    // screen reader depends on these names.
    const std::pair<const char*, const char*> names[] = {
        {"ComboBox1", "车牌省份"},     {"Edit1", "车牌号"},       {"Edit2", "发动机号/确认码"},
        {"SpeedButton1", "查询"},      {"ListView1", "车辆信息"}, {"ListView2", "违法信息"},
        {"ListView3", "违法详细信息"}, {"Memo1", "查询日志"},
    };
    for (const auto& [name, accessible] : names) {
        EXPECT_EQ(Find<QWidget>(name)->accessibleName(), accessible) << name;
    }
    // A buddy ties a label to the edit it describes, so a mnemonic in the label would move the
    // focus there.
    EXPECT_EQ(Find<QLabel>("Label1")->buddy(), Find<QWidget>("Edit1"));
    EXPECT_EQ(Find<QLabel>("Label2")->buddy(), Find<QWidget>("Edit2"));
}

// The province field keeps its own name; what it shows is its value, chosen or typed.
TEST_F(Form1Structure, TheProvinceFieldIsNamedApartFromItsValue) {
    auto* field = Find<QComboBox>("ComboBox1");
    // Qt keeps and owns the interface, so the test must not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), "车牌省份");
    EXPECT_EQ(accessible->text(QAccessible::Value), "京");
    // Index 18 has to be 粤, so this also fixes that province's place in the list. The name must
    // stay as it was while the value follows the choice.
    field->setCurrentIndex(18);
    EXPECT_EQ(accessible->text(QAccessible::Name), "车牌省份");
    EXPECT_EQ(accessible->text(QAccessible::Value), "粤");
}

// However large the desktop's fonts, the status bar keeps the window's font, and its panels'
// texts fit their fixed widths.
class Form1LargeDesktopFont : public WindowTest {
protected:
    // The large font is set before Show, so the window is built under it, as it would be on a
    // desktop with such fonts. The copy keeps the family and changes just the size.
    void SetUp() override {
        QFont large = m_desktop;
        large.setPointSize(14);
        SetDesktopFont(large);
        Show();
    }
    void TearDown() override {
        // The window goes first, so restoring the fonts does not send font changes through it. The
        // fonts belong to the whole application, and without the restore later tests in the same
        // process would measure with 14-point text.
        m_form.reset();
        SetDesktopFont(m_desktop);
    }
    // A font set for a widget class wins over the application's general font, and desktops may
    // supply such fonts. Setting both kinds covers a status bar or label that would take its class
    // font instead of the window's.
    static void SetDesktopFont(const QFont& font) {
        QApplication::setFont(font);
        for (const char* kind : {"QStatusBar", "QLabel"}) {
            QApplication::setFont(font, kind);
        }
    }

    // Read when the fixture is constructed, before SetUp replaces the font, so it holds the value
    // to go back to.
    const QFont m_desktop = QApplication::font();
};

TEST_F(Form1LargeDesktopFont, TheStatusBarKeepsTheWindowsFontAndItsTextsFit) {
    for (const char* name : {"StatusPanel0", "StatusPanel1", "StatusPanel2"}) {
        auto* panel = Find<QLabel>(name);
        // 12 pixels is the window's own size, so another value here means the desktop's font got
        // through to the panel.
        EXPECT_EQ(panel->font().pixelSize(), 12) << name;
        // The contents rectangle leaves out the label's frame, so a text as wide as the whole
        // panel would already be too long.
        EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()),
                  panel->contentsRect().width())
            << name;
    }
}

}  // namespace
}  // namespace quorvin::testing
