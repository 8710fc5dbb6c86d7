#include "report_view.h"

#include <commctrl.h>

#include <string>

#include "subclass.h"
#include "wide_text.h"

namespace quorvin::win32 {
namespace {

int ColumnCount(HWND view) {
    return static_cast<int>(::SendMessageW(ListView_GetHeader(view), HDM_GETITEMCOUNT, 0, 0));
}

// Each column gets an equal share of the client width; the first also takes the remainder.
int ColumnShare(HWND view, int column, int columns) {
    RECT client{};
    ::GetClientRect(view, &client);
    const int width = client.right - client.left;
    return width / columns + (column == 0 ? width % columns : 0);
}

// Only the widths that change are set: setting one lays the header and the rows out anew.
void ShareColumns(HWND view) {
    const int columns = ColumnCount(view);
    for (int column = 0; column < columns; ++column) {
        const int share = ColumnShare(view, column, columns);
        if (ListView_GetColumnWidth(view, column) != share) {
            ListView_SetColumnWidth(view, column, share);
        }
    }
}

// The shares follow every change of the client area, a scroll bar coming or going included.
LRESULT CALLBACK ReportViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallOwnProc(view, message, wParam, lParam);
    if (message == WM_SIZE) {
        ShareColumns(view);
    }
    return result;
}

}  // namespace

HWND CreateReportView(HWND parent, int id, HFONT font) {
    const HWND view =
        ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT |
                              LVS_SINGLESEL | LVS_EDITLABELS | LVS_SHOWSELALWAYS,
                          0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(view, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ListView_SetExtendedListViewStyle(view,
                                      LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    Subclass(view, ReportViewProc);
    return view;
}

void AddReportColumns(HWND view, const form::ColumnCaptions& captions) {
    const int columns = static_cast<int>(captions.size());
    for (int column = 0; column < columns; ++column) {
        std::wstring caption = ToWide(captions[static_cast<std::size_t>(column)]);
        LVCOLUMNW info{};
        info.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        info.fmt = column == 0 ? LVCFMT_LEFT : LVCFMT_CENTER;
        info.cx = ColumnShare(view, column, columns);
        info.pszText = caption.data();
        info.iSubItem = column;
        ListView_InsertColumn(view, column, &info);
    }
}

// Each row counts the sub-items it holds in its item data.
int AddReportRow(HWND view) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = ListView_GetItemCount(view);
    item.pszText = const_cast<wchar_t*>(L"");
    item.lParam = 0;
    return ListView_InsertItem(view, &item);
}

void SetReportCaption(HWND view, int row, std::string_view utf8) {
    std::wstring text = ToWide(utf8);
    ListView_SetItemText(view, row, 0, text.data());
}

void AppendReportSubItem(HWND view, int row, std::string_view utf8) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!ListView_GetItem(view, &item) || item.lParam + 1 >= ColumnCount(view)) {
        return;
    }
    std::wstring text = ToWide(utf8);
    ListView_SetItemText(view, row, static_cast<int>(item.lParam) + 1, text.data());
    item.lParam += 1;
    ListView_SetItem(view, &item);
}

}  // namespace quorvin::win32
