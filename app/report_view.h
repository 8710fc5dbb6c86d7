// A report-style result table on a QTableWidget: captioned columns with grid lines sharing the
// client width (form/report_columns.h), rows added and filled cell by cell, a "复制" action
// (also Ctrl+C) that asks for the selected rows to be copied, and a cell cut short showing its
// whole text as a tooltip.
#pragma once

#include <QStringList>
#include <QTableWidget>

#include "form/controls.h"

namespace quorvin::app {

class ReportView : public QTableWidget {
    Q_OBJECT

public:
    ReportView(const QStringList& captions, QWidget* parent);

    // Adds an empty row at the end and returns its index.
    int AddRow();
    // Sets one cell of an existing row; only the first column's cells can be edited in place.
    void SetCell(int row, int column, const QString& text);
    // The selected rows' cells, top to bottom.
    form::Rows SelectedRows() const;
    // Makes `row` the current, selected row, scrolled into view.
    void SelectRow(int row);

signals:
    void CopyRequested();
    // The current row became `row` (a click, the arrow keys, SelectRow).
    void CurrentRowChanged(int row);

protected:
    // Called for every size change of the client area (the viewport).
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void ShareColumns();
};

}  // namespace quorvin::app
