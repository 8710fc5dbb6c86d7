#include "report_view.h"

#include <QHeaderView>

namespace quorvin {
namespace {

// The first column is left-aligned, the others centred, caption and cells alike.
Qt::Alignment ColumnAlignment(int column) {
    return column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
}

}  // namespace

ReportView::ReportView(const QStringList& captions, QWidget* parent)
    : QTableWidget(0, static_cast<int>(captions.size()), parent) {
    for (int column = 0; column < columnCount(); ++column) {
        auto* header = new QTableWidgetItem(captions[column]);
        header->setTextAlignment(ColumnAlignment(column));
        setHorizontalHeaderItem(column, header);
    }
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    setShowGrid(true);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(false);
    ShareColumns();
}

int ReportView::AddRow() {
    const int row = rowCount();
    insertRow(row);
    setItem(row, 0, MakeItem(0, {}));
    return row;
}

void ReportView::SetCaption(int row, const QString& text) {
    if (QTableWidgetItem* caption = item(row, 0)) {
        caption->setText(text);
    } else if (row >= 0 && row < rowCount()) {
        setItem(row, 0, MakeItem(0, text));
    }
}

void ReportView::AppendSubItem(int row, const QString& text) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    for (int column = 1; column < columnCount(); ++column) {
        if (item(row, column) == nullptr) {
            setItem(row, column, MakeItem(column, text));
            return;
        }
    }
}

void ReportView::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    ShareColumns();
}

// Each column gets an equal share of the client width; the first also takes the remainder.
void ReportView::ShareColumns() {
    const int columns = columnCount();
    if (columns == 0) {
        return;
    }
    const int width = viewport()->width();
    const int share = width / columns;
    horizontalHeader()->resizeSection(0, share + width % columns);
    for (int column = 1; column < columns; ++column) {
        horizontalHeader()->resizeSection(column, share);
    }
}

// A plain-text cell; only the first column's cells can be edited in place.
QTableWidgetItem* ReportView::MakeItem(int column, const QString& text) const {
    auto* cell = new QTableWidgetItem(text);
    cell->setTextAlignment(ColumnAlignment(column));
    if (column != 0) {
        cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
    }
    return cell;
}

}  // namespace quorvin
