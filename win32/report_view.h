// A report-style result table on a comctl32 list view: captioned columns with grid lines
// sharing the client width (form/report_columns.h), rows added and filled cell by cell, a cell
// cut short showing its whole text as a tooltip.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "form/form_layout.h"
#include "form/form_texts.h"

namespace quorvin::win32 {

// Makes the list view at `place` in `font`, with its columns, each with its share of the
// client width and its alignment: made at its size, no width has to be set twice.
HWND CreateReportView(HWND parent, int id, HFONT font, const ColumnCaptions& captions,
                      const form::Rect& place);

// Adds an empty row at the end and returns its index.
int AddReportRow(HWND view);
// Sets one cell of an existing row; the user may edit the first cell in place.
void SetReportCell(HWND view, int row, int column, const std::wstring& text);
// One cell's whole text, however long.
std::wstring ReportCellText(HWND view, int row, int column);
// The selected rows, top to bottom.
std::vector<int> SelectedReportRows(HWND view);
// Makes `row` the selected and focused row, scrolled into view.
void SelectReportRow(HWND view, int row);

}  // namespace quorvin::win32
