/*
 * Shows a read-mostly table one whole row at a time and turns the user's actions on it into
 * signals, leaving copying, menus and row changes to whoever connects to them. Rows are appended
 * first and filled afterwards by row and column. The current row and the selection are separate
 * state held by the selection model: the current row drives the focus frame, the change signal and
 * the menu position. Alignment and widths come from the form's column rules, and the widths are
 * worked out again from the viewport at each resize.
 */
#include "app/report_view.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "form/report_columns.h"

namespace quorvin::app {
namespace {

// Cells without a focus frame of their own: the view frames the whole current row instead.
class RowFocusDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The option arrives const, so the focus flag is cleared on a copy; selection and the other
    // states still reach the base painting.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell(option);
        cell.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, cell, index);
    }
};

Qt::Alignment AlignmentOf(int column) {
    return form::ColumnAlignment(column) == form::Alignment::Left ? Qt::AlignLeft | Qt::AlignVCenter
                                                                  : Qt::AlignCenter;
}

}  // namespace

ReportView::ReportView(const QStringList& captions, QWidget* parent)
    : QTableWidget(0, static_cast<int>(captions.size()), parent) {
    for (int column = 0; column < columnCount(); ++column) {
        auto* header = new QTableWidgetItem(captions[column]);
        header->setTextAlignment(AlignmentOf(column));
        setHorizontalHeaderItem(column, header);
    }
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Qt's own minimum would otherwise widen a column whose computed share is narrower.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    setShowGrid(true);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers matter for column 0 only, since AddRow takes the editable flag off the
    // others.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(false);
    // A view does not take ownership of its delegate, so the parent is what deletes it.
    setItemDelegate(new RowFocusDelegate(this));
    // Ctrl+C copies whole rows; an open cell editor keeps its own copy.
    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    // Limited to the view that has the focus: with the default window-wide context, two such
    // tables in one window would make Ctrl+C ambiguous.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &ReportView::CopyRequested);
    addAction(copy);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                viewport()->update();  // the row frame moves with the current row
                // The current index turns invalid when the rows are cleared; no row number is sent
                // then.
                if (current.isValid()) {
                    emit CurrentRowChanged(current.row());
                }
            });
    ShareColumns();
}

// The new row's index is the old count, so with 3 rows present it returns 3. Each cell gets an
// item here because SetCell writes only where one exists.
int ReportView::AddRow() {
    const int row = rowCount();
    insertRow(row);
    for (int column = 0; column < columnCount(); ++column) {
        auto* cell = new QTableWidgetItem;
        cell->setTextAlignment(AlignmentOf(column));
        if (column != 0) {
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        }
        setItem(row, column, cell);
    }
    return row;
}

void ReportView::SetCell(int row, int column, const QString& text) {
    if (QTableWidgetItem* cell = item(row, column)) {
        cell->setText(text);
    }
}

// Moves the current cell and selects its row, whereas FocusRow leaves the selection as it is.
void ReportView::SelectRow(int row) {
    setCurrentCell(row, 0);
}

std::vector<int> ReportView::SelectedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        if (selectionModel()->isRowSelected(row, {})) {
            rows.push_back(row);
        }
    }
    return rows;
}

int ReportView::FocusedRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void ReportView::FocusRow(int row) {
    // NoUpdate keeps the selection, but the current row still changes, so CurrentRowChanged is
    // emitted for a different row.
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

void ReportView::focusInEvent(QFocusEvent* event) {
    QTableWidget::focusInEvent(event);
    emit FocusEntered();
}

void ReportView::contextMenuEvent(QContextMenuEvent* event) {
    emit MenuRequested(event->reason() == QContextMenuEvent::Keyboard ? KeyboardMenuPosition()
                                                                      : event->globalPos());
}

// Shift+F10 asks for the context menu as the menu key does, as on the desktops Qt runs on (where
// the system does not make a context menu event of it itself).
void ReportView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        emit MenuRequested(KeyboardMenuPosition());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

QPoint ReportView::KeyboardMenuPosition() const {
    const QModelIndex current = currentIndex();
    return viewport()->mapToGlobal(current.isValid() ? visualRect(current).bottomLeft()
                                                     : QPoint(0, 0));
}

// The focus frame goes round the whole current row, as in the system's report views; the style
// draws it only once the keyboard has moved the focus.
void ReportView::paintEvent(QPaintEvent* event) {
    // The cells are painted first so that the frame lies on top of them.
    QTableWidget::paintEvent(event);
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid()) {
        return;
    }
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = visualRect(model()->index(current.row(), 0))
                     .united(visualRect(model()->index(current.row(), columnCount() - 1)));
    frame.backgroundColor = palette().color(
        selectionModel()->isRowSelected(current.row(), {}) ? QPalette::Highlight : QPalette::Base);
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void ReportView::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    // A vertical scroll bar that appears or goes also resizes the viewport, so the columns are
    // shared out again then.
    ShareColumns();
}

// Over a cell whose text is cut short, the whole text; over any other, no tooltip.
bool ReportView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QTableWidget::viewportEvent(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex cell = indexAt(help->pos());
    const QString text = cell.data().toString();
    // The delegate insets text by the style's margin plus one pixel on each side. With a margin of
    // 3, a cell 80 wide has room for 80 - 2 * 4 = 72, so text 73 wide gets the tooltip.
    const int room = visualRect(cell).width() -
                     2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    // The validity test is needed: off the cells the width is 0, the room is negative, and even an
    // empty text would count as cut short.
    if (cell.isValid() && fontMetrics().horizontalAdvance(text) > room) {
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(cell));
    } else {
        QToolTip::hideText();
    }
    return true;
}

void ReportView::ShareColumns() {
    const int width = viewport()->width();
    for (int column = 0; column < columnCount(); ++column) {
        horizontalHeader()->resizeSection(column, form::ColumnWidth(width, column));
    }
}

}  // namespace quorvin::app
