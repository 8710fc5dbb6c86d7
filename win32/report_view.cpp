#include "win32/report_view.h"

#include <commctrl.h>

#include "form/report_columns.h"
#include "win32/cell_tips.h"
#include "win32/subclass.h"
#include "win32/wide_text.h"

namespace quorvin::win32 {
namespace {

int ColumnCount(HWND view) {
    return static_cast<int>(::SendMessageW(ListView_GetHeader(view), HDM_GETITEMCOUNT, 0, 0));
}

int ClientWidth(HWND view) {
    RECT client{};
    ::GetClientRect(view, &client);
    return client.right - client.left;
}

// Only the widths that change are set: setting one lays the header and the rows out anew.
void ShareColumns(HWND view) {
    const int width = ClientWidth(view);
    for (int column = 0; column < ColumnCount(view); ++column) {
        const int share = form::ColumnWidth(width, column);
        if (ListView_GetColumnWidth(view, column) != share) {
            ListView_SetColumnWidth(view, column, share);
        }
    }
}

// The shares follow every change of the client area, a scroll bar coming or going included.
LRESULT CALLBACK ReportViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (CellTipsMessage(view, message, wParam, lParam, result)) {
        return result;
    }
    result = CallOwnProc(view, message, wParam, lParam);
    if (message == WM_SIZE) {
        ShareColumns(view);
    }
    return result;
}

// The columns, each with its share of the client width and its alignment.
void AddColumns(HWND view, const ColumnCaptions& captions) {
    const int width = ClientWidth(view);
    for (int column = 0; column < static_cast<int>(captions.size()); ++column) {
        std::wstring caption = ToWide(captions[static_cast<std::size_t>(column)]);
        LVCOLUMNW info{};
        info.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        info.fmt =
            form::ColumnAlignment(column) == form::Alignment::Left ? LVCFMT_LEFT : LVCFMT_CENTER;
        info.cx = form::ColumnWidth(width, column);
        info.pszText = caption.data();
        info.iSubItem = column;
        ListView_InsertColumn(view, column, &info);
    }
}

}  // namespace

HWND CreateReportView(HWND parent, int id, HFONT font, const ColumnCaptions& captions,
                      const form::Rect& place) {
    const HWND view = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_SINGLESEL |
            LVS_EDITLABELS | LVS_SHOWSELALWAYS,
        place.left, place.top, place.width, place.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(view, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ListView_SetExtendedListViewStyle(view,
                                      LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    Subclass(view, ReportViewProc);
    AddCellTips(view);
    AddColumns(view, captions);
    return view;
}

int AddReportRow(HWND view) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = ListView_GetItemCount(view);
    item.pszText = const_cast<wchar_t*>(L"");
    return ListView_InsertItem(view, &item);
}

void SetReportCell(HWND view, int row, int column, const std::wstring& text) {
    std::wstring cell = text;
    ListView_SetItemText(view, row, column, cell.data());
}

// The view copies at most the buffer's size less one; a text that fills it may go on.
std::wstring ReportCellText(HWND view, int row, int column) {
    std::wstring text(256, L'\0');
    for (;;) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        const auto got = static_cast<std::size_t>(
            ::SendMessageW(view, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
        if (got + 1 < text.size()) {
            text.resize(got);
            return text;
        }
        text.resize(text.size() * 2);
    }
}

std::vector<int> SelectedReportRows(HWND view) {
    std::vector<int> rows;
    for (int row = ListView_GetNextItem(view, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(view, row, LVNI_SELECTED)) {
        rows.push_back(row);
    }
    return rows;
}

void SelectReportRow(HWND view, int row) {
    ListView_SetItemState(view, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(view, row, FALSE);
}

}  // namespace quorvin::win32
