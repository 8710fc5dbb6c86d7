// A report-style result table on a comctl32 list view: five captioned columns with grid lines,
// rows added and filled cell by cell, the client width shared equally among the columns.
#pragma once

#include <windows.h>

#include <string_view>

#include "form_texts.h"

namespace quorvin::win32 {

// Makes the list view in `font`, without columns.
HWND CreateReportView(HWND parent, int id, HFONT font);
// Adds the columns, each with its share of the client width; the first is left-aligned, the
// others centred. Added once the view has its size, no width has to be set twice.
void AddReportColumns(HWND view, const form::ColumnCaptions& captions);

// Adds an empty row at the end and returns its index.
int AddReportRow(HWND view);
// Sets the first cell of `row`; the user may edit this cell in place.
void SetReportCaption(HWND view, int row, std::string_view utf8);
// Sets the row's next unset cell after the first, left to right; beyond the last column the
// text has nowhere to show and is dropped.
void AppendReportSubItem(HWND view, int row, std::string_view utf8);

}  // namespace quorvin::win32
