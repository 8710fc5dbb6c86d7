// What Windows' own controls need to draw Quorvin's window, for bench/win32_program.sh: a plain
// replica of the window in a program of its own with Quorvin's manifest that imports comctl32
// besides the bare window's DLLs; the same kinds and number of controls with the same Chinese
// texts, font and sizes at 96 dpi, each made at its place and the tables' columns at their
// widths, without Quorvin's subclasses, tooltips or icons. It is shown and drawn, and the
// process ends once no message is left, as the start-up probe ends.
// With --label the window holds one Chinese label in the window's font instead.
#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <string>
#include <string_view>

#include "bench/win32_first_frame.h"
#include "form/form_layout.h"
#include "form/form_texts.h"
#include "form/report_columns.h"
#include "query/provinces.h"
#include "query/tables.h"

namespace {

using namespace quorvin;
using namespace quorvin::form;

// Room inside a group box's frame, as in Quorvin's window: the caption above, the frame beside.
constexpr int kGroupCaption = 14;
constexpr int kGroupFrame = 2;

HFONT font = nullptr;

std::wstring Wide(std::string_view utf8) {
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                              static_cast<int>(wide.size()))));
    return wide;
}

HWND Make(HWND parent, const wchar_t* kind, std::string_view text, DWORD style, int left, int top,
          int width, int height, DWORD exStyle = 0) {
    const HWND control = ::CreateWindowExW(
        exStyle, kind, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, left,
        top, width, height, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void Table(HWND parent, const ColumnCaptions& captions, int left, int top, int width, int height) {
    const HWND view = Make(parent, WC_LISTVIEWW, {}, WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, left,
                           top, width, height, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(view, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    RECT client{};
    ::GetClientRect(view, &client);
    for (int column = 0; column < kColumnCount; ++column) {
        std::wstring caption = Wide(captions[static_cast<std::size_t>(column)]);
        LVCOLUMNW info{};
        info.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
        info.fmt = column == 0 ? LVCFMT_LEFT : LVCFMT_CENTER;
        info.cx = ColumnWidth(client.right, column);
        info.pszText = caption.data();
        ListView_InsertColumn(view, column, &info);
    }
}

void BuildWindow(HWND window) {
    const int width = kClientWidth;
    const int barTop = kClientHeight - kStatusBarHeight;
    const HWND provinces =
        Make(window, WC_COMBOBOXW, {}, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, kComboBox1.left,
             kComboBox1.top, kComboBox1.width, kComboBox1.height * 11);
    for (const Province& province : kProvinces) {
        ::SendMessageW(provinces, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(Wide(province.character).c_str()));
    }
    ::SendMessageW(provinces, CB_SETCURSEL, 0, 0);
    for (const Rect& r : {kEdit1, kEdit2}) {
        Make(window, WC_EDITW, {}, WS_TABSTOP | ES_AUTOHSCROLL, r.left, r.top, r.width, r.height,
             WS_EX_CLIENTEDGE);
    }
    const int left = kGroupFrame;
    const int inner = width - 2 * kGroupFrame;
    int top = kInputGroupHeight + kGroupCaption;
    Table(window, kVehicleColumns, left, top, inner, kVehicleTableHeight);
    top += kVehicleTableHeight;
    Table(window, kViolationColumns, left, top, inner, kTableHeight);
    top += kViolationPanelHeight;
    Table(window, kDetailColumns, left, top, inner, kTableHeight);
    top += kDetailPanelHeight;
    Make(window, WC_EDITW, {}, WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL, left, top, inner,
         barTop - kGroupFrame - top, WS_EX_CLIENTEDGE);
    Make(window, WC_BUTTONW, {}, BS_PUSHBUTTON, kSpeedButton1.left, kSpeedButton1.top,
         kSpeedButton1.width, kSpeedButton1.height);
    Make(window, WC_STATICW, kPlateLabel, SS_LEFT, kLabel1Left, kLabel1Top, 60, 12);
    Make(window, WC_STATICW, kEngineLabel, SS_LEFT, kLabel2Left, kLabel2Top, 100, 12);
    const HWND bar = Make(window, STATUSCLASSNAMEW, {},
                          SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0,
                          barTop, width, kStatusBarHeight);
    const int parts[] = {kCreditPanelWidth, kCreditPanelWidth + kContactPanelWidth, -1};
    ::SendMessageW(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    const std::wstring panels[] = {L"\t" + Wide(kCreditPanel), L"\t" + Wide(kContactPanel),
                                   L"2027-01-03 12:00:00"};
    for (int part = 0; part < 3; ++part) {
        ::SendMessageW(bar, SB_SETTEXTW, static_cast<WPARAM>(part),
                       reinterpret_cast<LPARAM>(panels[part].c_str()));
    }
    Make(window, WC_BUTTONW, kInputGroup, BS_GROUPBOX, 0, 0, width, kInputGroupHeight);
    Make(window, WC_BUTTONW, kResultGroup, BS_GROUPBOX, 0, kInputGroupHeight, width,
         barTop - kInputGroupHeight);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    const bool oneLabel = std::wcsstr(commandLine, L"--label") != nullptr;
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    const HWND window = bench::MakePlainWindow(instance, L"QuorvinReferenceWindow",
                                               Wide(kFormCaption).c_str(), WS_EX_CONTROLPARENT);
    font = ::CreateFontW(-kFontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, Wide(kFontFamily).c_str());
    if (oneLabel) {
        Make(window, WC_STATICW, kInputGroup, SS_LEFT, 8, 8, 200, 16);
    } else {
        BuildWindow(window);
    }
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::UpdateWindow(window);
    bench::EndOnceDrawn();
}
