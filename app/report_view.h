// A report-style result table: five captioned columns with grid lines, rows added and filled
// cell by cell, the client width shared equally among the columns.
#pragma once

#include <QStringList>
#include <QTableWidget>

namespace quorvin {

class ReportView : public QTableWidget {
    Q_OBJECT

public:
    ReportView(const QStringList& captions, QWidget* parent);

    // Adds an empty row at the end and returns its index.
    int AddRow();
    // Sets the first cell of `row`; the user may edit this cell in place.
    void SetCaption(int row, const QString& text);
    // Sets the row's next unset cell after the first, left to right; beyond the last column
    // the text has nowhere to show and is dropped.
    void AppendSubItem(int row, const QString& text);

protected:
    // Called for every size change of the client area (the viewport).
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShareColumns();
    QTableWidgetItem* MakeItem(int column, const QString& text) const;
};

}  // namespace quorvin
