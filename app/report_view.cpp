/*
 * A table of text rows whose columns divide the viewport's width between them. AddRow creates a
 * row of empty cells and returns its index, which SetCell needs to fill them; SelectedRows reads
 * the texts back as UTF-8. Alignments and widths come from the form functions, by column index,
 * and the widths are set again at each resize. Moving to another row emits CurrentRowChanged with
 * that row's index.
 */
#include "app/report_view.h"

#include <QAction>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

#include "app/qt_text.h"
#include "form/form_texts.h"
#include "form/report_columns.h"

namespace quorvin::app {
namespace {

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
    // Without this, the style's minimum section size could override a narrower width from
    // ColumnWidth.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    setShowGrid(true);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(false);
    // Ctrl+C and the context menu copy whole rows; an open cell editor keeps its own copy.
    auto* copy = new QAction(ToQString(form::kCopy), this);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut works only while this table itself has focus; with a window-wide context,
    // several tables in one window would make Ctrl+C ambiguous.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &ReportView::CopyRequested);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The current index turns invalid when the table is emptied; no row is announced
                // then.
                if (current.isValid()) {
                    emit CurrentRowChanged(current.row());
                }
            });
    ShareColumns();
}

int ReportView::AddRow() {
    // The count before insertion is the new row's index: with 3 rows, the new one is row 3.
    const int row = rowCount();
    insertRow(row);
    for (int column = 0; column < columnCount(); ++column) {
        auto* cell = new QTableWidgetItem;
        cell->setTextAlignment(AlignmentOf(column));
        // Column 0 alone stays editable, so the edit triggers open an editor only there.
        if (column != 0) {
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        }
        setItem(row, column, cell);
    }
    return row;
}

void ReportView::SetCell(int row, int column, const QString& text) {
    // There is no item outside the table, so a text for such a cell is dropped.
    if (QTableWidgetItem* cell = item(row, column)) {
        cell->setText(text);
    }
}

void ReportView::SelectRow(int row) {
    setCurrentCell(row, 0);
}

form::Rows ReportView::SelectedRows() const {
    form::Rows rows;
    for (int row = 0; row < rowCount(); ++row) {
        if (!selectionModel()->isRowSelected(row, {})) {
            continue;
        }
        rows.emplace_back();
        for (int column = 0; column < columnCount(); ++column) {
            // Relies on AddRow having put an item in every cell; a row inserted without items
            // would give a null pointer here.
            rows.back().push_back(item(row, column)->text().toStdString());
        }
    }
    return rows;
}

void ReportView::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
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
    // The text's room is the cell less a margin on both sides: with a style margin of 2, a
    // 100-pixel cell leaves 100 - 2 * 3 = 94, so a 95-pixel text gets the tooltip.
    const int room = visualRect(cell).width() -
                     2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    if (cell.isValid() && fontMetrics().horizontalAdvance(text) > room) {
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(cell));
    } else {
        QToolTip::hideText();
    }
    // Marks the event as handled, so the base class adds no tooltip of its own.
    return true;
}

void ReportView::ShareColumns() {
    // The viewport's width leaves out the frame and a visible vertical scroll bar.
    const int width = viewport()->width();
    for (int column = 0; column < columnCount(); ++column) {
        horizontalHeader()->resizeSection(column, form::ColumnWidth(width, column));
    }
}

}  // namespace quorvin::app
