// The Qt window behind WindowDriver: widgets found by their object names, driven with QTest.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>

#include "app/clock_text.h"
#include "app/report_view.h"
#include "app/tform1.h"
#include "tests/app/window_fixture.h"
#include "tests/window/window_driver.h"

namespace quorvin::testing {
namespace {

// Widget() searches this table by control and Focused() by name, so both directions rest on one
// list. Control::None has no entry, which makes Widget() return null for it.
const std::pair<Control, const char*> kNames[] = {
    {Control::Form1, "Form1"},         {Control::GroupBox1, "GroupBox1"},
    {Control::Label1, "Label1"},       {Control::ComboBox1, "ComboBox1"},
    {Control::Edit1, "Edit1"},         {Control::Label2, "Label2"},
    {Control::Edit2, "Edit2"},         {Control::SpeedButton1, "SpeedButton1"},
    {Control::GroupBox2, "GroupBox2"}, {Control::ListView1, "ListView1"},
    {Control::ListView2, "ListView2"}, {Control::ListView3, "ListView3"},
    {Control::Memo1, "Memo1"},         {Control::StatusBar1, "StatusBar1"},
};

const char* TableName(ResultTable table) {
    switch (table) {
        case ResultTable::Vehicle:
            return "ListView1";
        case ResultTable::Violation:
            return "ListView2";
        case ResultTable::ViolationDetail:
            return "ListView3";
    }
    // The cases cover the enumerators used here; this return gives any other value a defined
    // result.
    return "ListView1";
}

QMessageBox::StandardButton ToButton(Answer answer) {
    switch (answer) {
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
        // Ok leaves the switch for the shared return, so a value outside the three cases is
        // pressed as OK too.
        case Answer::Ok:
            break;
    }
    return QMessageBox::Ok;
}

// A box with no default button comes in as NoButton and gets an empty name. Standard buttons
// without a case share the name "other", so a test cannot tell them apart.
std::string ButtonName(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok:
            return "OK";
        case QMessageBox::Yes:
            return "Yes";
        case QMessageBox::No:
            return "No";
        case QMessageBox::Cancel:
            return "Cancel";
        case QMessageBox::NoButton:
            return "";
        default:
            return "other";
    }
}

// Order and length are kept, because BoxAnswerer presses the first entry on the first box, the
// second on the second, and is done when the counts match.
QList<QMessageBox::StandardButton> ToButtons(const std::vector<Answer>& answers) {
    QList<QMessageBox::StandardButton> buttons;
    for (const Answer answer : answers) {
        buttons << ToButton(answer);
    }
    return buttons;
}

// Turns what BoxAnswerer records in Qt types into the driver's Box type. The answerer starts its
// timer when constructed, so boxes are answered for as long as this object lives and an event loop
// runs.
class QtBoxWatch : public BoxWatch {
public:
    QtBoxWatch(std::function<bool()> until, const std::vector<Answer>& answers)
        : m_answerer(std::move(until), ToButtons(answers)) {}
    bool Answered() const override { return m_answerer.Answered(); }
    bool ConditionHeld() const override { return m_answerer.ConditionHeld(); }
    // The reference points into the list that All() rebuilds, so it lasts only until the next call
    // of What() or All(). Before the first box it refers to an empty Box.
    const Box& What() const override {
        static const Box kNone;
        return All().empty() ? kNone : All().front();
    }
    const std::vector<Box>& All() const override {
        // More boxes may have been answered since the last call, so the list is built anew each
        // time; it is mutable because the interface makes this method const.
        m_boxes.clear();
        for (const BoxAnswerer::Seen& seen : m_answerer.All()) {
            Box box{seen.title.toStdString(),
                    seen.text.toStdString(),
                    Box::Icon::Other,
                    {},
                    ButtonName(seen.defaultButton)};
            // Warning and Information have no counterpart in this chain and end up as Other.
            box.icon = seen.icon == QMessageBox::NoIcon     ? Box::Icon::None
                       : seen.icon == QMessageBox::Critical ? Box::Icon::Error
                       : seen.icon == QMessageBox::Question ? Box::Icon::Question
                                                            : Box::Icon::Other;
            for (const QMessageBox::StandardButton button : seen.buttons) {
                box.buttons.push_back(ButtonName(button));
            }
            m_boxes.push_back(std::move(box));
        }
        return m_boxes;
    }

private:
    BoxAnswerer m_answerer;
    mutable std::vector<Box> m_boxes;
};

// An item as the open menu shows it: its text, and its shortcut after a tab.
MenuItem ItemOf(const QAction& action) {
    QString text = action.text();
    if (action.isShortcutVisibleInContextMenu() && !action.shortcut().isEmpty()) {
        text += u'\t' + action.shortcut().toString(QKeySequence::NativeText);
    }
    return {text.toStdString(), action.isEnabled()};
}

// Records the open context menu's items, then moves to `item` and presses Enter, or closes the
// menu with Escape when `item` is empty (or was not taken); waits for the menu at most `polls`
// times 10 ms.
void AnswerMenu(const std::shared_ptr<std::vector<MenuItem>>& items, const std::string& item,
                int polls) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        if (polls > 0) {
            QTimer::singleShot(10, [items, item, polls] { AnswerMenu(items, item, polls - 1); });
        }
        return;
    }
    for (const QAction* action : menu->actions()) {
        items->push_back(ItemOf(*action));
    }
    if (!item.empty()) {
        for (const QAction* action : menu->actions()) {
            QTest::keyClick(menu, Qt::Key_Down);
            if (action->text().toStdString() == item) {
                break;
            }
        }
        QTest::keyClick(menu, Qt::Key_Return);
    }
    if (menu->isVisible()) {
        QTest::keyClick(menu, Qt::Key_Escape);
    }
}

class QtWindowDriver : public WindowDriver {
public:
    void Show(EngineOptions options, const std::filesystem::path& config) override {
        m_form = std::make_unique<app::TForm1>(std::move(options), config);
        m_form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
        // Being exposed does not give a window the keyboard focus. QApplication::focusWidget(),
        // which Focused() starts from, needs the window to be active.
        m_form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
    }
    // The result is false when the window refuses its close event. m_form is left as it is;
    // Destroy() is the step that frees the window.
    bool Close() override { return m_form->close(); }
    void Destroy() override { m_form.reset(); }
    form::Form1& Form() override { return m_form->Form(); }
    form::Controls& Controls() override { return *m_form; }

    // What counts as text depends on the widget's class, found by qobject_cast. None of these
    // classes derives from another, so the order of the tests is free; the window title at the end
    // serves Form1.
    std::string Text(Control control) override {
        QWidget* widget = Widget(control);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            return combo->currentText().toStdString();
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            return edit->text().toStdString();
        }
        if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
            return memo->toPlainText().toStdString();
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            return label->text().toStdString();
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            return group->title().toStdString();
        }
        return widget->windowTitle().toStdString();
    }
    // The province field is typed over as an input method commits text.
    void SetText(Control control, const std::string& utf8) override {
        const QString text = QString::fromStdString(utf8);
        if (auto* combo = qobject_cast<QComboBox*>(Widget(control))) {
            // A commit string replaces the selected text. Without the selection it would be
            // inserted at the cursor, so "AB" and a commit of "X" could give "ABX".
            combo->lineEdit()->selectAll();
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(combo->lineEdit(), &commit);
        } else {
            // setText() replaces the whole text without key events and without the textEdited
            // signal; Type() is the way to test what typing sets off.
            qobject_cast<QLineEdit*>(Widget(control))->setText(text);
        }
    }
    std::vector<std::string> ProvinceItems() override {
        auto* combo = Find<QComboBox>("ComboBox1");
        std::vector<std::string> items;
        for (int i = 0; i < combo->count(); ++i) {
            items.push_back(combo->itemText(i).toStdString());
        }
        return items;
    }
    // The index is -1 when no item is selected.
    int ProvinceSelection() override { return Find<QComboBox>("ComboBox1")->currentIndex(); }
    // Setting the index in code does not emit the combo box's activated signal, which is kept for
    // a user's choice; ChooseProvince() goes through the keyboard instead.
    void SelectProvince(int index) override {
        Find<QComboBox>("ComboBox1")->setCurrentIndex(index);
    }

    // The control must be a line edit. The old text is deleted by a key of its own, so typing an
    // empty string still clears the field.
    void Type(Control control, const std::string& utf8) override {
        auto* edit = qobject_cast<QLineEdit*>(Widget(control));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromStdString(utf8));
    }
    // From the first item, arrow down.
    void ChooseProvince(int index) override {
        auto* combo = Find<QComboBox>("ComboBox1");
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home, Qt::ControlModifier);
        // Covers the case where Ctrl+Home has not moved the selection: from index 2 it takes two
        // Ups to reach 0, and none if the first item is already current.
        while (combo->currentIndex() > 0) {
            QTest::keyClick(combo, Qt::Key_Up);
        }
        for (int i = 0; i < index; ++i) {
            QTest::keyClick(combo, Qt::Key_Down);
        }
    }
    void Click() override { QTest::mouseClick(Find<QToolButton>("SpeedButton1"), Qt::LeftButton); }
    // The key goes straight to the named control, wherever the focus is. Any key but Enter is sent
    // as Tab.
    void Press(Control control, Key key) override {
        QTest::keyClick(Widget(control), key == Key::Enter ? Qt::Key_Return : Qt::Key_Tab);
    }
    void Focus(Control control) override { Widget(control)->setFocus(); }
    Control Focused() override {
        // The focus may be on an inner widget that has no listed name, so the search climbs
        // through the parents. The nearest listed name wins over a control further out.
        for (QWidget* widget = QApplication::focusWidget(); widget != nullptr;
             widget = widget->parentWidget()) {
            for (const auto& [control, name] : kNames) {
                if (widget->objectName() == QLatin1String(name)) {
                    return control;
                }
            }
        }
        return Control::None;
    }

    std::vector<std::string> ColumnCaptions(ResultTable table) override {
        auto* view = Find<QTableWidget>(TableName(table));
        std::vector<std::string> captions;
        for (int column = 0; column < view->columnCount(); ++column) {
            // Each column must have a header item, as horizontalHeaderItem() returns null for one
            // that was never set.
            captions.push_back(view->horizontalHeaderItem(column)->text().toStdString());
        }
        return captions;
    }
    std::vector<std::vector<std::string>> Rows(ResultTable table) override {
        auto* view = Find<QTableWidget>(TableName(table));
        std::vector<std::vector<std::string>> rows;
        for (int row = 0; row < view->rowCount(); ++row) {
            rows.emplace_back();
            for (int column = 0; column < view->columnCount(); ++column) {
                const QTableWidgetItem* cell = view->item(row, column);
                // A cell that was never set has no item. It reads as empty text, so each row has
                // as many entries as the table has columns.
                rows.back().push_back(cell != nullptr ? cell->text().toStdString() : "");
            }
        }
        return rows;
    }
    std::vector<int> ColumnWidths(ResultTable table) override {
        auto* view = Find<QTableWidget>(TableName(table));
        std::vector<int> widths;
        for (int column = 0; column < view->columnCount(); ++column) {
            widths.push_back(view->horizontalHeader()->sectionSize(column));
        }
        return widths;
    }
    // The viewport leaves out the headers, the frame and the scroll bars: it is the room that the
    // widths from ColumnWidths() share.
    int ClientWidth(ResultTable table) override {
        return Find<QTableWidget>(TableName(table))->viewport()->width();
    }

    void SelectRow(ResultTable table, int row) override {
        auto* view = Find<QTableWidget>(TableName(table));
        view->setFocus();
        view->selectRow(row);
    }
    void PressCopy(ResultTable table) override {
        QTest::keyClick(Find<QTableWidget>(TableName(table)), Qt::Key_C, Qt::ControlModifier);
    }
    // The menu opens at the selected row; the item is reached with the arrow keys.
    std::vector<MenuItem> ChooseFromMenu(ResultTable table, const std::string& item) override {
        auto* view = Find<QTableWidget>(TableName(table));
        auto items = std::make_shared<std::vector<MenuItem>>();
        QTimer::singleShot(0, view, [items, item] { AnswerMenu(items, item, 50); });
        const QRect row = view->visualItemRect(view->selectedItems().value(0));
        QContextMenuEvent event(QContextMenuEvent::Mouse, row.center(),
                                view->viewport()->mapToGlobal(row.center()));
        QApplication::sendEvent(view->viewport(), &event);
        return *items;
    }
    std::vector<MenuItem> MenuFromKeyboard(ResultTable table) override {
        auto* view = Find<QTableWidget>(TableName(table));
        auto items = std::make_shared<std::vector<MenuItem>>();
        QTimer::singleShot(0, view, [items] { AnswerMenu(items, "", 50); });
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        return *items;
    }
    std::string ClipboardText() override {
        return QGuiApplication::clipboard()->text().toStdString();
    }
    std::string CellTooltip(ResultTable table, int row, int column) override {
        // A tooltip that is hidden goes after a short while: none is left from before.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        auto* view = Find<QTableWidget>(TableName(table));
        const QPoint at = view->visualRect(view->model()->index(row, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text().toStdString() : "";
    }

    // The labels are numbered from 0, so panel 2 is the label "StatusPanel2".
    std::string StatusPanel(int panel) override {
        return Find<QLabel>(("StatusPanel" + std::to_string(panel)).c_str())->text().toStdString();
    }
    std::vector<form::Rect> StatusPanelPlaces() override {
        auto* bar = Find<QWidget>("StatusBar1");
        std::vector<form::Rect> places;
        for (int panel = 0; panel < 3; ++panel) {
            auto* label = Find<QLabel>(("StatusPanel" + std::to_string(panel)).c_str());
            // Mapped to the bar, so the places share the origin of StatusBarSize() and can be
            // compared with it.
            const QPoint at = label->mapTo(bar, QPoint(0, 0));
            places.push_back({at.x(), at.y(), label->width(), label->height()});
        }
        return places;
    }
    form::Rect StatusBarSize() override {
        auto* bar = Find<QWidget>("StatusBar1");
        return {0, 0, bar->width(), bar->height()};
    }
    bool QueryTickOn() override { return Find<QTimer>("Timer1")->isActive(); }
    // Reads the window's own cursor; an override cursor set on the application would not show
    // here.
    bool BusyPointer() override { return m_form->cursor().shape() == Qt::BusyCursor; }
    std::string ClockText(std::chrono::system_clock::time_point when) override {
        const auto msecs =
            std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
        // The time point becomes local time, with anything below a millisecond cut off, and is
        // then formatted by the application's own functions in the system locale.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(msecs.count());
        return (app::ShortDate(at, QLocale::system()) + u' ' + app::LongTime(at, QLocale::system()))
            .toStdString();
    }

    std::string Tooltip(Control control) override {
        return Widget(control)->toolTip().toStdString();
    }
    int InputLimit(Control control) override {
        QWidget* widget = Widget(control);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            return combo->lineEdit()->maxLength();
        }
        return qobject_cast<QLineEdit*>(widget)->maxLength();
    }
    std::string AccessibleName(Control control) override {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Widget(control));
        return accessible != nullptr ? accessible->text(QAccessible::Name).toStdString() : "";
    }

    form::Rect Geometry(Control control) override {
        QWidget* widget = Widget(control);
        // The window is the origin of all other places, so it gets 0, 0 rather than its position
        // on the screen. A control at 10, 20 inside a group at 5, 30 comes out at 15, 50.
        if (control == Control::Form1) {
            return {0, 0, widget->width(), widget->height()};
        }
        const QPoint at = widget->mapTo(m_form.get(), QPoint(0, 0));
        return {at.x(), at.y(), widget->width(), widget->height()};
    }
    void ResizeClient(int width, int height) override {
        m_form->resize(width, height);
        // Layout requests are posted, not carried out at once. Handling them here lets Geometry()
        // read the new places right after the resize.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Qt draws a widget anew whenever it is grabbed: what it shows is always whole.
    std::vector<std::uint32_t> Capture() override {
        // RGB32 gives each pixel 32 bits, which the cast of the scan lines needs. The rows follow
        // one another from the top, so pixel x, y is at y * width + x.
        const QImage image = m_form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            pixels.insert(pixels.end(), line, line + image.width());
        }
        return pixels;
    }
    void RedrawAll() override {
        m_form->repaint();
        QCoreApplication::processEvents();
    }

    void ShowError(const std::string& message) override { m_form->Form().ShowError(message); }
    // Watching starts at once, so this is called before the box is shown, and the result must be
    // kept until the boxes are answered. An empty `until` counts as holding.
    std::unique_ptr<BoxWatch> WatchBoxes(std::function<bool()> until,
                                         std::vector<Answer> answers) override {
        return std::make_unique<QtBoxWatch>(std::move(until), answers);
    }
    // Events are processed during the wait, so timers and queued results can make `done` true. The
    // result is false if the time runs out first.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override {
        return QTest::qWaitFor(done, static_cast<int>(timeout.count()));
    }

private:
    // The parameter Widget hides the method of that name inside this template. The search takes in
    // any QObject below the window, which is how Timer1 is found.
    template <typename Widget>
    Widget* Find(const char* name) {
        auto* widget = m_form->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QWidget* Widget(Control control) {
        // findChild() looks only at descendants, so the window itself needs this case.
        if (control == Control::Form1) {
            return m_form.get();
        }
        for (const auto& [each, name] : kNames) {
            if (each == control) {
                return Find<QWidget>(name);
            }
        }
        return nullptr;
    }

    // Null before Show() and after Destroy().
    std::unique_ptr<app::TForm1> m_form;
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWindowDriver() {
    return std::make_unique<QtWindowDriver>();
}

}  // namespace quorvin::testing
