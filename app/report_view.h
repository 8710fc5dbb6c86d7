// A report-style result table on a QTableWidget: captioned columns with grid lines sharing the
// client width (form/report_columns.h), rows added and filled cell by cell, Ctrl+C that asks for
// rows to be copied, its context menu asked for by the mouse, the menu key or Shift+F10, and a
// cell cut short showing its text as a tooltip.
#pragma once

#include <QPoint>
#include <QStringList>
#include <QTableWidget>

#include <vector>

namespace quorvin::app {

class ReportView : public QTableWidget {
    Q_OBJECT

public:
    ReportView(const QStringList& captions, QWidget* parent);

    // Adds an empty row at the end and returns its index.
    int AddRow();
    // Sets one cell of an existing row; only the first column's cells can be edited in place.
    void SetCell(int row, int column, const QString& text);
    // The selected rows, top to bottom.
    std::vector<int> SelectedRows() const;
    // The current row, which has the keyboard's focus; -1 for none.
    int FocusedRow() const;
    // Makes `row` the current row without selecting it.
    void FocusRow(int row);
    // Makes `row` the current, selected row, scrolled into view.
    void SelectRow(int row);

signals:
    void CopyRequested();
    // The current row became `row` (a click, the arrow keys, SelectRow).
    void CurrentRowChanged(int row);
    // The view took the keyboard's focus.
    void FocusEntered();
    // The context menu is asked for, to open at `globalPos`: where the mouse was, or below the
    // current row when the keyboard asked.
    void MenuRequested(QPoint globalPos);

protected:
    // Called for every size change of the client area (the viewport).
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShareColumns();
    // Below the current row, or at the view's top left without one.
    QPoint KeyboardMenuPosition() const;
};

}  // namespace quorvin::app
