// TForm1's controls: their kinds, places, sizes and settings, and the layout at any size and DPI.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "form/form_layout.h"
#include "form/form_texts.h"
#include "query/provinces.h"
#include "win32/control_ids.h"
#include "win32/dpi.h"
#include "win32/log_pane.h"
#include "win32/picture_button.h"
#include "win32/report_view.h"
#include "win32/resource.h"
#include "win32/subclass.h"
#include "win32/tform1.h"
#include "win32/wide_text.h"

namespace quorvin::win32 {
namespace {

using namespace form;

// Room inside a group box's frame: its caption above, the frame at the other edges.
constexpr int kGroupCaption = 14;
constexpr int kGroupFrame = 2;

// Where each control goes in a client area of a size at a DPI.
struct Places {
    Rect statusBar1, groupBox1, comboBox1, edit1, edit2, speedButton1, label1, label2, groupBox2,
        listView1, listView2, listView3, memo1;
};

// The input group and the tables keep their heights, everything follows the width, and the
// log takes what is left of the height. The labels are as large as their captions, `label1`
// and `label2`.
Places PlacesFor(int width, int height, int dpi, SIZE label1, SIZE label2) {
    const auto s = [dpi](int pixels) { return Scaled(pixels, dpi); };
    const auto scaled = [&](const Rect& r) {
        return Rect{s(r.left), s(r.top), s(r.width), s(r.height)};
    };
    Places places{};
    const int barTop = height - s(kStatusBarHeight);
    places.statusBar1 = {0, barTop, width, s(kStatusBarHeight)};
    places.groupBox1 = {0, 0, width, s(kInputGroupHeight)};
    // The drop-down list opens below the field, ten items long.
    places.comboBox1 = scaled(kComboBox1);
    places.comboBox1.height += s(kComboBox1.height) * 10;
    places.edit1 = scaled(kEdit1);
    places.edit2 = scaled(kEdit2);
    places.speedButton1 = scaled(kSpeedButton1);
    places.label1 = {s(kLabel1Left), s(kLabel1Top), label1.cx, label1.cy};
    places.label2 = {s(kLabel2Left), s(kLabel2Top), label2.cx, label2.cy};
    const int groupTop = s(kInputGroupHeight);
    places.groupBox2 = {0, groupTop, width, barTop - groupTop};
    const int left = s(kGroupFrame);
    const int inner = width - 2 * s(kGroupFrame);
    int top = groupTop + s(kGroupCaption);
    places.listView1 = {left, top, inner, s(kVehicleTableHeight)};
    top += s(kVehicleTableHeight);
    places.listView2 = {left, top, inner, s(kTableHeight)};
    top += s(kViolationPanelHeight);
    places.listView3 = {left, top, inner, s(kTableHeight)};
    top += s(kDetailPanelHeight);
    places.memo1 = {left, top, inner, barTop - s(kGroupFrame) - top};
    return places;
}

HWND MakeControl(HWND parent, int id, const wchar_t* kind, std::string_view text, DWORD style,
                 const Rect& place, DWORD exStyle = 0) {
    return ::CreateWindowExW(
        exStyle, kind, ToWide(text).c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
        place.left, place.top, place.width, place.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
}

void SetFont(HWND control, HFONT font) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

// The controls' new places, taken in one step when it ends. A control that moves or changes
// size is drawn anew as a whole: no bits of its old place are carried over.
class Placement {
public:
    explicit Placement(int controls) : m_positions(::BeginDeferWindowPos(controls)) {}
    ~Placement() {
        if (m_positions != nullptr) {
            ::EndDeferWindowPos(m_positions);
        }
    }
    Placement(const Placement&) = delete;
    Placement& operator=(const Placement&) = delete;

    void Place(HWND control, const Rect& place) {
        if (m_positions != nullptr) {
            // A window too small for a control leaves it no room rather than a negative size.
            m_positions = ::DeferWindowPos(m_positions, control, nullptr, place.left, place.top,
                                           std::max(place.width, 0), std::max(place.height, 0),
                                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        }
    }

private:
    HDWP m_positions;
};

// A group box draws its frame and caption only; behind the controls it holds, its inside is
// filled here, as the window itself leaves the place of every child to the child.
LRESULT CALLBACK GroupBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT inside{};
        ::GetClientRect(box, &inside);
        ::FillRect(reinterpret_cast<HDC>(wParam), &inside, ::GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
    }
    return CallOwnProc(box, message, wParam, lParam);
}

// The extent of a caption in `font`, measured in the window's device context.
SIZE TextSize(HWND window, std::string_view caption, HFONT font) {
    const std::wstring text = ToWide(caption);
    const HDC dc = ::GetDC(window);
    const HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return size;
}

// The status bar's three panels at `dpi`, the last reaching the bar's right end.
void SetStatusParts(HWND bar, int dpi) {
    const int parts[] = {Scaled(kCreditPanelWidth, dpi),
                         Scaled(kCreditPanelWidth + kContactPanelWidth, dpi), -1};
    ::SendMessageW(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
}

HICON LoadIconAt(int resource, int side) {
    return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource),
                                           IMAGE_ICON, side, side, 0));
}

}  // namespace

// Made in tab order, which is the order of the siblings: the inputs, then the result area; the
// button is passed by, and the frames come last so that they stay behind the rest. Each control
// is made at its place and size, with the font, before anything measures text in it: measuring
// in the system's font first would cost a second measuring, and under Wine a search through the
// linked fonts; and placing the controls afterwards would lay each out twice. The tables get
// their columns as they are made, at their widths.
void TForm1::CreateControls() {
    RECT client{};
    ::GetClientRect(m_window, &client);
    const Places places =
        PlacesFor(client.right, client.bottom, m_dpi, TextSize(m_window, kPlateLabel, m_font),
                  TextSize(m_window, kEngineLabel, m_font));
    ComboBox1 =
        MakeControl(m_window, id::ComboBox1, WC_COMBOBOXW, {},
                    WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, places.comboBox1);
    SetFont(ComboBox1, m_font);
    for (const Province& province : kProvinces) {
        ::SendMessageW(ComboBox1, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(ToWide(province.character).c_str()));
    }
    ::SendMessageW(ComboBox1, CB_SETCURSEL, 0, 0);
    ::SendMessageW(ComboBox1, CB_LIMITTEXT, kInputCharacters, 0);
    Edit1 = MakeControl(m_window, id::Edit1, WC_EDITW, {}, WS_TABSTOP | ES_AUTOHSCROLL,
                        places.edit1, WS_EX_CLIENTEDGE);
    Edit2 = MakeControl(m_window, id::Edit2, WC_EDITW, {}, WS_TABSTOP | ES_AUTOHSCROLL,
                        places.edit2, WS_EX_CLIENTEDGE);
    ListView1 =
        CreateReportView(m_window, id::ListView1, m_font, kVehicleColumns, places.listView1);
    ListView2 =
        CreateReportView(m_window, id::ListView2, m_font, kViolationColumns, places.listView2);
    ListView3 = CreateReportView(m_window, id::ListView3, m_font, kDetailColumns, places.listView3);
    // The log: no scroll bars, long lines wrap, and it holds more than the usual 32K.
    Memo1 = MakeControl(m_window, id::Memo1, WC_EDITW, {},
                        WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, places.memo1,
                        WS_EX_CLIENTEDGE);
    ::SendMessageW(Memo1, EM_SETLIMITTEXT, 0, 0);
    for (HWND edit : {Edit1, Edit2, Memo1}) {
        SetFont(edit, m_font);
        Subclass(edit, &TForm1::EditProc);
    }
    for (HWND edit : {Edit1, Edit2}) {
        ::SendMessageW(edit, EM_SETLIMITTEXT, kInputCharacters, 0);
    }
    m_log = std::make_unique<LogPane>(Memo1);
    SpeedButton1 = CreatePictureButton(m_window, id::SpeedButton1, ToWide(kQueryButton).c_str(),
                                       places.speedButton1);
    Label1 = MakeControl(m_window, id::Label1, WC_STATICW, kPlateLabel, SS_LEFT | SS_NOPREFIX,
                         places.label1);
    Label2 = MakeControl(m_window, id::Label2, WC_STATICW, kEngineLabel, SS_LEFT | SS_NOPREFIX,
                         places.label2);
    // The status bar keeps the size it is given; it draws its size grip at its right end.
    StatusBar1 = MakeControl(m_window, id::StatusBar1, STATUSCLASSNAMEW, {},
                             SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                             places.statusBar1);
    SetStatusParts(StatusBar1, m_dpi);
    ::SendMessageW(StatusBar1, SB_SETTEXTW, panel::Credit,
                   reinterpret_cast<LPARAM>((L"\t" + ToWide(kCreditPanel)).c_str()));
    ::SendMessageW(StatusBar1, SB_SETTEXTW, panel::Contact,
                   reinterpret_cast<LPARAM>((L"\t" + ToWide(kContactPanel)).c_str()));
    GroupBox1 = MakeControl(m_window, id::GroupBox1, WC_BUTTONW, kInputGroup, BS_GROUPBOX,
                            places.groupBox1);
    GroupBox2 = MakeControl(m_window, id::GroupBox2, WC_BUTTONW, kResultGroup, BS_GROUPBOX,
                            places.groupBox2);
    for (HWND control : {Label1, Label2, GroupBox1, GroupBox2}) {
        SetFont(control, m_font);
    }
    Subclass(GroupBox1, GroupBoxProc);
    Subclass(GroupBox2, GroupBoxProc);
    m_laidOutSize = {client.right, client.bottom};
    m_laidOutDpi = m_dpi;
}

// The font ("宋体", 12 pixels at 96 dpi), the pictures and the window's size for `dpi`, given to
// the controls that exist.
void TForm1::ApplyDpi(int dpi) {
    m_dpi = dpi;
    const HFONT font =
        ::CreateFontW(-Scaled(kFontPixels, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, ToWide(kFontFamily).c_str());
    for (HWND control : {ComboBox1, Edit1, Edit2, ListView1, ListView2, ListView3, Memo1, Label1,
                         Label2, GroupBox1, GroupBox2}) {
        if (control != nullptr) {
            SetFont(control, font);
        }
    }
    if (m_font != nullptr) {
        ::DeleteObject(m_font);
    }
    m_font = font;
    for (HICON* icon : {&m_picture, &m_bigIcon, &m_smallIcon}) {
        if (*icon != nullptr) {
            ::DestroyIcon(*icon);
        }
    }
    m_picture = LoadIconAt(IDI_SEARCH, Scaled(kButtonPicture, dpi));
    m_bigIcon = LoadIconAt(IDI_QUORVIN, Scaled(32, dpi));
    m_smallIcon = LoadIconAt(IDI_QUORVIN, Scaled(16, dpi));
    ::SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon));
    ::SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
    const SIZE outer = OuterSize(
        kClientWidth, kClientHeight, static_cast<DWORD>(::GetWindowLongPtrW(m_window, GWL_STYLE)),
        static_cast<DWORD>(::GetWindowLongPtrW(m_window, GWL_EXSTYLE)), dpi);
    ::SetWindowPos(m_window, nullptr, 0, 0, outer.cx, outer.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
    ::InvalidateRect(m_window, nullptr, TRUE);
}

// The controls' places for the client area's size (PlacesFor). A size that did not change (as
// when the window is first shown) leaves the controls where they are.
void TForm1::Layout() {
    if (StatusBar1 == nullptr) {
        return;
    }
    RECT client{};
    ::GetClientRect(m_window, &client);
    const int width = client.right;
    const int height = client.bottom;
    if (width == m_laidOutSize.cx && height == m_laidOutSize.cy && m_dpi == m_laidOutDpi) {
        return;
    }
    m_laidOutSize = {width, height};
    m_laidOutDpi = m_dpi;
    const Places places = PlacesFor(width, height, m_dpi, TextSize(m_window, kPlateLabel, m_font),
                                    TextSize(m_window, kEngineLabel, m_font));
    {
        Placement placement(13);
        placement.Place(StatusBar1, places.statusBar1);
        placement.Place(GroupBox1, places.groupBox1);
        placement.Place(Edit1, places.edit1);
        placement.Place(Edit2, places.edit2);
        placement.Place(SpeedButton1, places.speedButton1);
        placement.Place(ComboBox1, places.comboBox1);
        placement.Place(Label1, places.label1);
        placement.Place(Label2, places.label2);
        placement.Place(GroupBox2, places.groupBox2);
        placement.Place(ListView1, places.listView1);
        placement.Place(ListView2, places.listView2);
        placement.Place(ListView3, places.listView3);
        placement.Place(Memo1, places.memo1);
    }
    SetStatusParts(StatusBar1, m_dpi);
    ::InvalidateRect(StatusBar1, nullptr, TRUE);
}

}  // namespace quorvin::win32
