#include "report_view.h"

#include <commctrl.h>

#include <string>

#include "wide_text.h"

namespace quorvin::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 1;

int ColumnCount(HWND view) {
    return static_cast<int>(::SendMessageW(ListView_GetHeader(view), HDM_GETITEMCOUNT, 0, 0));
}

// Each column gets an equal share of the client width; the first also takes the remainder.
void ShareColumns(HWND view) {
    const int columns = ColumnCount(view);
    if (columns <= 0) {
        return;
    }
    RECT client{};
    ::GetClientRect(view, &client);
    const int width = client.right - client.left;
    ListView_SetColumnWidth(view, 0, width / columns + width % columns);
    for (int column = 1; column < columns; ++column) {
        ListView_SetColumnWidth(view, column, width / columns);
    }
}

// The shares follow every change of the client area, a scroll bar coming or going included.
LRESULT CALLBACK ReportViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR) {
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(view, ReportViewProc, kSubclassId);
    }
    const LRESULT result = ::DefSubclassProc(view, message, wParam, lParam);
    if (message == WM_SIZE) {
        ShareColumns(view);
    }
    return result;
}

}  // namespace

HWND CreateReportView(HWND parent, int id, const form::ColumnCaptions& captions) {
    const HWND view =
        ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT |
                              LVS_SINGLESEL | LVS_EDITLABELS | LVS_SHOWSELALWAYS,
                          0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          ::GetModuleHandleW(nullptr), nullptr);
    ListView_SetExtendedListViewStyle(view,
                                      LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    for (int column = 0; column < static_cast<int>(captions.size()); ++column) {
        std::wstring caption = ToWide(captions[static_cast<std::size_t>(column)]);
        LVCOLUMNW info{};
        info.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        info.fmt = column == 0 ? LVCFMT_LEFT : LVCFMT_CENTER;
        info.pszText = caption.data();
        info.iSubItem = column;
        ListView_InsertColumn(view, column, &info);
    }
    ::SetWindowSubclass(view, ReportViewProc, kSubclassId, 0);
    ShareColumns(view);
    return view;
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
