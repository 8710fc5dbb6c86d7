// What Qt itself needs to draw Quorvin's window, for bench/program.sh: a plain replica of the
// window in a program that links Qt Widgets alone, the same kinds and number of controls with
// the same Chinese texts, font and sizes, made the plain way (no translation, icon, artwork or
// subclass of Quorvin's); it ends as the start-up probe does (bench/first_frame.h).
// With --label the window holds one Chinese label in the window's font instead.
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>
#include <string_view>

#include "bench/first_frame.h"
#include "form/form_layout.h"
#include "form/form_texts.h"
#include "query/provinces.h"
#include "query/tables.h"

namespace {

using namespace quorvin;
using namespace quorvin::form;

// The view's length is passed along, since a string_view need not end in a null character.
QString Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// QRect's four-number constructor takes a width and a height, not a second corner, so the fields
// pass through in order.
QRect Place(const Rect& r) {
    return {r.left, r.top, r.width, r.height};
}

// The table has no rows and no parent; the layout it is later added to gives it one, and with that
// an owner.
QTableWidget* Table(const ColumnCaptions& captions, int height) {
    auto* table = new QTableWidget(0, kColumnCount);
    QStringList labels;
    for (const std::string_view caption : captions) {
        labels << Text(caption);
    }
    table->setHorizontalHeaderLabels(labels);
    // Stretch shares the header's width equally among the columns and follows the table's width,
    // so no column width is set here.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setFixedHeight(height);
    return table;
}

// A borderless panel of a fixed height holding `table` at its top.
QFrame* TablePanel(QTableWidget* table, int height) {
    // Adding the table to the panel's layout makes the panel its parent.
    auto* panel = new QFrame;
    panel->setFixedHeight(height);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
    // The stretch takes the height the table's fixed height leaves over, which keeps the table at
    // the top instead of centred.
    layout->addStretch(1);
    return panel;
}

QGroupBox* InputGroup() {
    auto* group = new QGroupBox(Text(kInputGroup));
    group->setFixedHeight(kInputGroupHeight);
    // No layout manages this group: each control gets the group as parent in its constructor, and
    // its position counts from the group's top left corner.
    auto* provinces = new QComboBox(group);
    provinces->setEditable(true);
    for (const Province& province : kProvinces) {
        provinces->addItem(Text(province.character));
    }
    provinces->setGeometry(Place(kComboBox1));
    auto* plate = new QLineEdit(group);
    plate->setGeometry(Place(kEdit1));
    auto* engine = new QLineEdit(group);
    engine->setGeometry(Place(kEdit2));
    (new QLabel(Text(kPlateLabel), group))->move(kLabel1Left, kLabel1Top);
    (new QLabel(Text(kEngineLabel), group))->move(kLabel2Left, kLabel2Top);
    auto* button = new QToolButton(group);
    button->setGeometry(Place(kSpeedButton1));
    button->setAutoRaise(true);
    return group;
}

// Stacks three tables and a text box without gaps; the second and third table sit in panels whose
// own fixed heights set where the next control starts.
QGroupBox* ResultGroup() {
    auto* group = new QGroupBox(Text(kResultGroup));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(Table(kVehicleColumns, kVehicleTableHeight));
    layout->addWidget(TablePanel(Table(kViolationColumns, kTableHeight), kViolationPanelHeight));
    layout->addWidget(TablePanel(Table(kDetailColumns, kTableHeight), kDetailPanelHeight));
    // The only item with a stretch factor: the controls above have fixed heights, so the text box
    // takes what is left.
    layout->addWidget(new QPlainTextEdit, 1);
    return group;
}

QLabel* StatusPanel(std::string_view text, int width) {
    auto* panel = new QLabel(Text(text));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A width of 0 leaves the panel free to grow with the status bar.
    if (width > 0) {
        panel->setFixedWidth(width);
    }
    return panel;
}

// The window owns the central frame, whose layout takes in both groups. The input group's height
// is fixed, so the result group gets the rest.
void BuildWindow(QMainWindow& window) {
    auto* central = new QFrame;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(InputGroup());
    layout->addWidget(ResultGroup());
    window.setCentralWidget(central);
    QStatusBar* bar = window.statusBar();
    bar->setFixedHeight(kStatusBarHeight);
    bar->addWidget(StatusPanel(kCreditPanel, kCreditPanelWidth));
    bar->addWidget(StatusPanel(kContactPanel, kContactPanelWidth));
    // Width 0 with stretch 1 fills the bar to the right of the two fixed panels; the time is a
    // constant text, so no timer runs.
    bar->addWidget(StatusPanel("2027-01-03 12:00:00", 0), 1);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Read before QApplication is built, which may remove arguments it knows from argv. Only the
    // first argument counts: "--label" in second place is ignored.
    const bool oneLabel = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    // Must exist before any widget does, and, being declared first, is destroyed after the window.
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(Text(kFormCaption));
    QFont font;
    font.setFamilies({Text(kFontFamily), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(kFontPixels);
    // Child widgets without a font of their own inherit this one.
    window.setFont(font);
    if (oneLabel) {
        window.setCentralWidget(new QLabel(Text(kInputGroup)));
    } else {
        BuildWindow(window);
    }
    // Applies to both variants, so the single label is drawn in a window of the same size.
    window.resize(kClientWidth, kClientHeight);
    quorvin::bench::FirstFrame firstFrame;
    // Installed before show() so that the filter sees the window's events from the showing on; the
    // window does not own it, and it lives on the stack until exec() has returned.
    window.installEventFilter(&firstFrame);
    window.show();
    return application.exec();
}
