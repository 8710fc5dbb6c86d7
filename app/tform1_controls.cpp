// TForm1's controls: their names, places, sizes and settings.
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

#include "app/artwork.h"
#include "app/qt_text.h"
#include "app/report_view.h"
#include "app/status_bar.h"
#include "app/tform1.h"
#include "form/form_layout.h"
#include "form/form_texts.h"
#include "query/provinces.h"

namespace quorvin::app {
namespace {

using namespace form;

// Rect carries a width and a height, not right and bottom edges, which is the order QRect's
// four-number constructor takes.
QRect ToQRect(const Rect& r) {
    return {r.left, r.top, r.width, r.height};
}

QStringList Captions(const ColumnCaptions& captions) {
    QStringList list;
    for (const std::string_view caption : captions) {
        list << ToQString(caption);
    }
    return list;
}

// The province list's items, in the order of their region codes' table.
QStringList ProvinceItems() {
    // ProvinceIndex hands the combo box's index to the window's rules, so an item's place here
    // must stay its index in kProvinces; sorting or skipping an entry would shift the ones after
    // it.
    QStringList items;
    for (const Province& province : kProvinces) {
        items << ToQString(province.character);
    }
    return items;
}

// "宋体" at 12 pixels; WenQuanYi Micro Hei stands in where 宋体 is not installed.
QFont WindowFont() {
    QFont font;
    font.setFamilies({ToQString(kFontFamily), QStringLiteral("WenQuanYi Micro Hei")});
    // A size in pixels does not grow with the screen's DPI as points would, so the texts keep
    // fitting the fixed rectangles.
    font.setPixelSize(kFontPixels);
    return font;
}

template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A borderless panel whose children stack from the top.
QFrame* MakePanel(const char* name, QWidget* parent) {
    auto* panel = Named(new QFrame(parent), name);
    panel->setFrameShape(QFrame::NoFrame);
    // The layout installs itself on the panel, and callers reach it through layout().
    // BuildTablePanel casts it to QVBoxLayout, so the type here must not change alone.
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}

// A single-line edit takes pasted or dropped text up to its first line break, as the system's
// single-line edits do; the text after the cursor stays.
void KeepToOneLine(QLineEdit* edit) {
    // textChanged also fires for setText, so texts set through SetEditText are cut as well. The
    // setText below fires it once more, but by then no line break is left and the nested call
    // returns at once.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        static const QRegularExpression kLineBreak(QStringLiteral("[\r\n]"));
        const qsizetype lineBreak = text.indexOf(kLineBreak);
        if (lineBreak < 0) {
            return;
        }
        // Pasting "12\n34" between "AB" and "CD" gives "AB12\n34CD" with the cursor at 7 and the
        // break at 4; the text becomes "AB12" + "CD" with the cursor at 4. With the cursor before
        // the break, max starts the rest at the break, so no characters are repeated.
        const qsizetype rest = std::max<qsizetype>(edit->cursorPosition(), lineBreak);
        edit->setText(text.left(lineBreak) + text.mid(rest).remove(kLineBreak));
        edit->setCursorPosition(static_cast<int>(lineBreak));
    });
}

QLineEdit* MakeEdit(const char* name, const Rect& place, std::string_view accessible,
                    QWidget* parent) {
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setGeometry(ToQRect(place));
    edit->setMaxLength(kInputCharacters);
    edit->setAccessibleName(ToQString(accessible));
    KeepToOneLine(edit);
    return edit;
}

QLabel* MakeLabel(const char* name, std::string_view caption, QPoint place, QWidget* buddy,
                  QWidget* parent) {
    auto* label = Named(new QLabel(ToQString(caption), parent), name);
    label->setTextFormat(Qt::PlainText);
    label->move(place);
    // The label is in no layout, so it must size itself. It measures with the font inherited from
    // the window, which is why BuildWindow sets the font before building the groups.
    label->adjustSize();
    label->setBuddy(buddy);
    return label;
}

// A status-bar panel, its text centred or left-aligned.
QLabel* MakeStatusPanel(const char* name, std::string_view text, bool centred, QWidget* parent) {
    auto* panel = Named(new QLabel(ToQString(text), parent), name);
    panel->setFont(WindowFont());
    panel->setTextFormat(Qt::PlainText);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    return panel;
}

// Tab moves through `widgets` in this order.
void SetTabChain(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous != nullptr) {
            // Each call places one widget right after its predecessor, so the pairs must be linked
            // front to back: ComboBox1 to Edit1, then Edit1 to Edit2.
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

}  // namespace

void TForm1::BuildWindow() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ToQString(kFormCaption));
    setFont(WindowFont());
    auto* panel1 = MakePanel("Panel1", this);
    panel1->layout()->addWidget(BuildInputGroup(panel1));
    panel1->layout()->addWidget(BuildResultGroup(panel1));
    setCentralWidget(panel1);
    BuildStatusBar();
    SetTabChain({ComboBox1, Edit1, Edit2, ListView1, ListView2, ListView3, Memo1});
    setMinimumSize(kMinClientWidth, kMinClientHeight);
    resize(kClientWidth, kClientHeight);
}

QWidget* TForm1::BuildInputGroup(QWidget* parent) {
    auto* group = Named(new QGroupBox(ToQString(kInputGroup), parent), "GroupBox1");
    group->setFixedHeight(kInputGroupHeight);
    ComboBox1 = Named(new QComboBox(group), "ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->lineEdit()->setMaxLength(kInputCharacters);
    ComboBox1->addItems(ProvinceItems());
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setGeometry(ToQRect(kComboBox1));
    ComboBox1->setAccessibleName(ToQString(kProvinceName));
    // Text the user types selects no item, as in the system's combo box, even when it matches
    // one and Qt selects that item as the focus leaves; choosing an item selects it.
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { m_typedProvince = text; });
    connect(ComboBox1->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != m_typedProvince) {
            m_typedProvince.reset();
        }
    });
    Edit1 = MakeEdit("Edit1", kEdit1, kPlateName, group);
    Edit2 = MakeEdit("Edit2", kEdit2, kEngineName, group);
    MakeLabel("Label1", kPlateLabel, {kLabel1Left, kLabel1Top}, Edit1, group);
    MakeLabel("Label2", kEngineLabel, {kLabel2Left, kLabel2Top}, Edit2, group);
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    SpeedButton1 = Named(new QToolButton(group), "SpeedButton1");
    SpeedButton1->setGeometry(ToQRect(kSpeedButton1));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setIcon(ButtonPicture());
    SpeedButton1->setIconSize({kButtonPicture, kButtonPicture});
    SpeedButton1->setToolTip(ToQString(kQueryButton));
    SpeedButton1->setAccessibleName(ToQString(kQueryButton));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { m_form.SpeedButton1Click(); });
    return group;
}

QWidget* TForm1::BuildResultGroup(QWidget* parent) {
    auto* group = Named(new QGroupBox(ToQString(kResultGroup), parent), "GroupBox2");
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    ListView1 = BuildTable("ListView1", ResultTable::Vehicle, group);
    ListView1->setFixedHeight(kVehicleTableHeight);
    layout->addWidget(ListView1);
    ListView2 = BuildTable("ListView2", ResultTable::Violation, group);
    layout->addWidget(BuildTablePanel("Panel3", kViolationPanelHeight, ListView2, group));
    ListView3 = BuildTable("ListView3", ResultTable::ViolationDetail, group);
    layout->addWidget(BuildTablePanel("Panel2", kDetailPanelHeight, ListView3, group));
    Memo1 = Named(new QPlainTextEdit(group), "Memo1");
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);
    Memo1->setMaximumBlockCount(kLogLineLimit);
    Memo1->setMinimumHeight(kMinLogHeight);
    Memo1->setAccessibleName(ToQString(kLogName));
    layout->addWidget(Memo1, 1);
    return group;
}

// A result table with its captions and name; copying from it goes to ListViewCopy, its menu to
// ShowTableMenu, and its taking the focus to ListViewEnter.
ReportView* TForm1::BuildTable(const char* name, ResultTable table, QWidget* parent) {
    auto* view = Named(new ReportView(Captions(ColumnCaptionsOf(table)), parent), name);
    view->setAccessibleName(ToQString(TableNameOf(table)));
    connect(view, &ReportView::CopyRequested, this, [this, table] { m_form.ListViewCopy(table); });
    connect(view, &ReportView::MenuRequested, this,
            [this, table](QPoint at) { ShowTableMenu(table, at); });
    connect(view, &ReportView::FocusEntered, this, [this, table] { m_form.ListViewEnter(table); });
    if (table == ResultTable::Violation) {
        connect(view, &ReportView::CurrentRowChanged, this,
                [this](int row) { m_form.ListView2SelectItem(row); });
    }
    return view;
}

// A panel of fixed height holding one table at its top.
QWidget* TForm1::BuildTablePanel(const char* name, int height, ReportView* table, QWidget* parent) {
    QFrame* panel = MakePanel(name, parent);
    panel->setFixedHeight(height);
    table->setParent(panel);
    table->setFixedHeight(kTableHeight);
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    layout->addWidget(table);
    // The stretch absorbs the height the table leaves over; without it the layout would centre the
    // table in the panel.
    layout->addStretch(1);
    return panel;
}

void TForm1::BuildStatusBar() {
    // The window's fixed font, as every other control, even where the desktop gives status bars
    // and labels a font of their own: the panels' widths are fixed too.
    auto* bar = Named(new StatusBar(this), "StatusBar1");
    bar->setFont(WindowFont());
    bar->setFixedHeight(kStatusBarHeight);
    bar->AddPanel(MakeStatusPanel("StatusPanel0", kCreditPanel, true, bar), kCreditPanelWidth);
    bar->AddPanel(MakeStatusPanel("StatusPanel1", kContactPanel, true, bar), kContactPanelWidth);
    ClockPanel = MakeStatusPanel("StatusPanel2", {}, false, bar);
    // Width 0 gives this panel the rest of the bar, so it has to be added last to reach the right
    // edge.
    bar->AddPanel(ClockPanel, 0);
    setStatusBar(bar);
}

// Neither timer starts here: StartQueryTick and WakeClockAfter do that, and both need the timers
// to exist. PostQueryTick queues the same Timer1Timer call, so that handler can run without a
// timeout.
void TForm1::BuildTimers() {
    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(kQueryTickMsecs);
    connect(Timer1, &QTimer::timeout, this, [this] { m_form.Timer1Timer(); });
    Timer2 = Named(new QTimer(this), "Timer2");
    // Each WakeClockAfter yields one wake, and a call while one is pending replaces it; the clock
    // goes on only if it is armed again.
    Timer2->setSingleShot(true);
    // Qt's default coarse timers may be off by about 5 percent of the interval.
    Timer2->setTimerType(Qt::PreciseTimer);
    connect(Timer2, &QTimer::timeout, this, [this] { m_form.Timer2Timer(); });
}

}  // namespace quorvin::app
