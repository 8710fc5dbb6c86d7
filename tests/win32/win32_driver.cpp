/*
 * Drives a real win32::TForm1 inside the test's own process and reads back what it shows. A
 * Control or ResultTable is turned into a window handle, messages go to that handle, and the
 * answers come back as UTF-8 text, numbers and rectangles. No other loop runs for the window
 * between calls, so posted input and timers take effect only when a call pumps the thread's queue.
 * Show must come first, as it makes the form the other calls reach. The menu calls hand their
 * request to a timer callback through static members, so one menu is answered at a time.
 */
#include "tests/win32/win32_driver.h"

#include <commctrl.h>
#include <oleacc.h>

#include "tests/win32/win32_boxes.h"
#include "win32/clock_text.h"
#include "win32/control_ids.h"
#include "win32/dpi.h"
#include "win32/wide_text.h"

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;
using win32::FromWide;
using win32::ToWide;

// Read both ways: Item goes from control to id, Focused from id to control. The form itself has no
// entry, as Item answers for it before it looks here.
const std::pair<Control, int> kIds[] = {
    {Control::GroupBox1, win32::id::GroupBox1},
    {Control::Label1, win32::id::Label1},
    {Control::ComboBox1, win32::id::ComboBox1},
    {Control::Edit1, win32::id::Edit1},
    {Control::Label2, win32::id::Label2},
    {Control::Edit2, win32::id::Edit2},
    {Control::SpeedButton1, win32::id::SpeedButton1},
    {Control::GroupBox2, win32::id::GroupBox2},
    {Control::ListView1, win32::id::ListView1},
    {Control::ListView2, win32::id::ListView2},
    {Control::ListView3, win32::id::ListView3},
    {Control::Memo1, win32::id::Memo1},
    {Control::StatusBar1, win32::id::StatusBar1},
};

Control TableControl(ResultTable table) {
    switch (table) {
        case ResultTable::Vehicle:
            return Control::ListView1;
        case ResultTable::Violation:
            return Control::ListView2;
        case ResultTable::ViolationDetail:
            return Control::ListView3;
    }
    // Reached only by a value that is none of the enumerators; it falls back to the first table.
    return Control::ListView1;
}

// The buffer has one character more than the reported length, for the terminator that WM_GETTEXT
// writes. The reported length may be larger than the text, so the string is cut to the count
// really copied.
std::wstring WindowText(HWND window) {
    const auto length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const auto got =
        ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(got));
    return text;
}

// A list view cell's text, asked for with ever larger buffers until one holds it all (the view
// copies at most the buffer's size less one).
std::wstring CellText(HWND view, int row, int column) {
    for (size_t size = 1024;; size *= 2) {
        std::wstring text(size, L'\0');
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(size);
        const auto got = static_cast<size_t>(
            ::SendMessageW(view, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
        // A count of size - 1 may be a text that just fits or one that was cut, so it is asked for
        // again: 1022 characters return from the first buffer of 1024, 1023 go on to one of 2048.
        if (got + 1 < size) {
            text.resize(got);
            return text;
        }
    }
}

// Turns the CR LF line ends of Windows text into the LF that tests compare with; a lone CR goes
// too.
std::string WithoutCr(std::string text) {
    std::erase(text, '\r');
    return text;
}

}  // namespace

void Win32WindowDriver::Show(EngineOptions options, const std::filesystem::path& config) {
    // The new form is built before the assignment destroys one left from an earlier Show.
    m_form = std::make_unique<win32::TForm1>(std::move(options), config);
    m_form->Show();
    ::SetForegroundWindow(Window());
    // GetFocus sees only this thread's focus, so this waits until the window is visible and the
    // focus has arrived in it. The result is not looked at: after 5 seconds Show goes on either
    // way.
    WaitUntil([this] { return ::IsWindowVisible(Window()) && ::GetFocus() != nullptr; }, 5s);
    Wait(20ms);
}

bool Win32WindowDriver::Close() {
    ::SendMessageW(Window(), WM_CLOSE, 0, 0);
    // WM_CLOSE was sent, so it has been handled by now; this runs what it left in the queue before
    // the window is looked for. The form object stays in m_form until Destroy or the next Show.
    Pump();
    return Window() == nullptr;
}

void Win32WindowDriver::Destroy() {
    m_form.reset();
    // m_form is null by now, so the messages still queued are dispatched without the form's dialog
    // key handling.
    Pump();
}

// A control without an entry in kIds, such as Control::None, gives nullptr.
HWND Win32WindowDriver::Item(Control control) const {
    if (control == Control::Form1) {
        return Window();
    }
    for (const auto& [each, id] : kIds) {
        if (each == control) {
            return ::GetDlgItem(Window(), id);
        }
    }
    return nullptr;
}

std::string Win32WindowDriver::Text(Control control) {
    const std::string text = FromWide(WindowText(Item(control)));
    return control == Control::Memo1 ? WithoutCr(text) : text;
}

// Typing over the province field goes to the edit inside the combo box, a character at a time.
void Win32WindowDriver::SetText(Control control, const std::string& utf8) {
    if (control != Control::ComboBox1) {
        ::SendMessageW(Item(control), WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(ToWide(utf8).c_str()));
        return;
    }
    COMBOBOXINFO info{};
    // GetComboBoxInfo fails unless the size is filled in beforehand.
    info.cbSize = sizeof info;
    ::GetComboBoxInfo(Item(control), &info);
    ::SendMessageW(info.hwndItem, EM_SETSEL, 0, -1);
    // The whole text was selected above, so the first character replaces it and the rest follow.
    // An empty string sends no character and leaves the old text selected.
    for (const wchar_t c : ToWide(utf8)) {
        ::SendMessageW(info.hwndItem, WM_CHAR, c, 1);
    }
    Pump();
}

std::vector<std::string> Win32WindowDriver::ProvinceItems() {
    const HWND combo = Item(Control::ComboBox1);
    std::vector<std::string> items;
    const auto count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
    // A failed CB_GETCOUNT is -1, which runs no pass and gives an empty list.
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT is told no buffer size, so every item must fit here with its terminator: 15
        // characters at most.
        wchar_t item[16] = L"";
        ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        items.push_back(FromWide(item));
    }
    return items;
}

// -1 (CB_ERR) when no item is selected, as when the field holds typed text that was not chosen
// from the list.
int Win32WindowDriver::ProvinceSelection() {
    return static_cast<int>(::SendMessageW(Item(Control::ComboBox1), CB_GETCURSEL, 0, 0));
}

// As a choice from the list: the selection, then its notice to the window.
void Win32WindowDriver::SelectProvince(int index) {
    // CB_SETCURSEL does not make the combo box notify its parent, so without the WM_COMMAND the
    // window would never learn of the choice.
    const HWND combo = Item(Control::ComboBox1);
    ::SendMessageW(combo, CB_SETCURSEL, index, 0);
    ::SendMessageW(Window(), WM_COMMAND, MAKEWPARAM(win32::id::ComboBox1, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(combo));
}

// The message is sent, not posted, so the button's click has been handled when this returns.
void Win32WindowDriver::Click() {
    ::SendMessageW(Item(Control::SpeedButton1), BM_CLICK, 0, 0);
}

// The key goes through the message loop as a typed key would: key down, the dialog keys, the
// character it types, key up.
void Win32WindowDriver::PostKey(HWND target, WPARAM vk, LPARAM scan) {
    ::PostMessageW(target, WM_KEYDOWN, vk, 1 | (scan << 16));
    ::PostMessageW(target, WM_KEYUP, vk, 1 | (scan << 16) | (LPARAM{3} << 30));
    // Posted messages pass through the form's TranslateDialogKeys and TranslateMessage here; sent
    // ones would skip both. Their LPARAM holds a repeat count of 1, the scan code from bit 16 and,
    // for key up, bits 30 and 31: Enter (0x1C) goes down as 0x001C0001 and up as 0xC01C0001.
    PumpInput();
}

void Win32WindowDriver::Press(Control control, Key key) {
    // Enter goes to `control`; any other key is taken as Tab and goes to whatever has the focus,
    // so `control` plays no part in it.
    if (key == Key::Enter) {
        PostKey(Item(control), VK_RETURN, 0x1C);
    } else {
        PostKey(::GetFocus(), VK_TAB, 0x0F);
    }
}

// The edit's text is selected and deleted, then each character arrives as typed.
void Win32WindowDriver::Type(Control control, const std::string& utf8) {
    const HWND edit = Item(control);
    Focus(control);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    // PostKey pumps before it returns, so the old text is gone before the first character is
    // posted. An empty `utf8` therefore leaves the field empty.
    PostKey(edit, VK_DELETE, 0x53);
    for (const wchar_t c : ToWide(utf8)) {
        ::PostMessageW(edit, WM_CHAR, c, 1);
    }
    PumpInput();
}

// From the first item, arrow down, as in the field of the drop-down combo box.
void Win32WindowDriver::ChooseProvince(int index) {
    Focus(Control::ComboBox1);
    // The focus lands on the edit inside the combo box, and that is the window that must get the
    // arrow keys.
    const HWND field = ::GetFocus();
    // The bound ends the loop if the selection never gets to 0. One item a press, 40 presses reach
    // the first item from index 40 at the furthest.
    for (int i = 0; i < 40 && ProvinceSelection() != 0; ++i) {
        PostKey(field, VK_UP, 0x48);
    }
    // One press for each item below the first: index 3 takes three.
    for (int i = 0; i < index; ++i) {
        PostKey(field, VK_DOWN, 0x50);
    }
}

void Win32WindowDriver::Focus(Control control) {
    ::SetFocus(Item(control));
    Pump();
}

// Climbs from the focused window to the form, as the focus may be in a part of a control. With the
// focus in the combo box's inner edit, the first pass finds no match because the edit's parent is
// not the form; the second, at the combo box, gives ComboBox1. Checking the parent keeps an inner
// window whose id happens to equal one in kIds from matching.
Control Win32WindowDriver::Focused() {
    for (HWND window = ::GetFocus(); window != nullptr && window != Window();
         window = ::GetParent(window)) {
        for (const auto& [control, id] : kIds) {
            if (::GetDlgCtrlID(window) == id && ::GetParent(window) == Window()) {
                return control;
            }
        }
    }
    return Control::None;
}

// The view refuses the first column index past the last one, which ends the loop. Rows and
// ColumnWidths take the size of this list as the number of columns, so an empty caption must still
// be listed. A caption is cut at 63 characters.
std::vector<std::string> Win32WindowDriver::ColumnCaptions(ResultTable table) {
    const HWND view = Item(TableControl(table));
    std::vector<std::string> captions;
    for (int column = 0;; ++column) {
        wchar_t text[64] = L"";
        LVCOLUMNW info{};
        info.mask = LVCF_TEXT;
        info.pszText = text;
        info.cchTextMax = 64;
        if (!::SendMessageW(view, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&info))) {
            return captions;
        }
        captions.push_back(FromWide(text));
    }
}

std::vector<std::vector<std::string>> Win32WindowDriver::Rows(ResultTable table) {
    const HWND view = Item(TableControl(table));
    const int columns = static_cast<int>(ColumnCaptions(table).size());
    std::vector<std::vector<std::string>> rows;
    const auto count = ::SendMessageW(view, LVM_GETITEMCOUNT, 0, 0);
    for (int row = 0; row < count; ++row) {
        rows.emplace_back();
        for (int column = 0; column < columns; ++column) {
            rows.back().push_back(FromWide(CellText(view, row, column)));
        }
    }
    return rows;
}

// In screen pixels, like ClientWidth and unlike Geometry, so the widths can be added up and
// compared with ClientWidth directly.
std::vector<int> Win32WindowDriver::ColumnWidths(ResultTable table) {
    const HWND view = Item(TableControl(table));
    std::vector<int> widths;
    const auto columns = static_cast<int>(ColumnCaptions(table).size());
    for (int column = 0; column < columns; ++column) {
        widths.push_back(static_cast<int>(::SendMessageW(view, LVM_GETCOLUMNWIDTH, column, 0)));
    }
    return widths;
}

int Win32WindowDriver::ClientWidth(ResultTable table) {
    RECT client{};
    ::GetClientRect(Item(TableControl(table)), &client);
    // A client area starts at 0, so its right edge is its width; borders and a vertical scroll bar
    // are not part of it.
    return client.right;
}

std::string Win32WindowDriver::StatusPanel(int panel) {
    const HWND bar = Item(Control::StatusBar1);
    // The low word is the length, the high word the way the panel is drawn. SB_GETTEXTW takes no
    // buffer size, so the length has to be known first.
    const auto length = LOWORD(::SendMessageW(bar, SB_GETTEXTLENGTHW, panel, 0));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    ::SendMessageW(bar, SB_GETTEXTW, panel, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    // A leading tab is the panel's centring, not its text.
    return FromWide(text.starts_with(L'\t') ? text.substr(1) : text);
}

std::vector<form::Rect> Win32WindowDriver::StatusPanelPlaces() {
    const HWND bar = Item(Control::StatusBar1);
    std::vector<form::Rect> places;
    // With no array to fill, SB_GETPARTS just returns the number of panels.
    const auto parts = ::SendMessageW(bar, SB_GETPARTS, 0, 0);
    for (int part = 0; part < parts; ++part) {
        RECT place{};
        ::SendMessageW(bar, SB_GETRECT, part, reinterpret_cast<LPARAM>(&place));
        // From edges to left, top, width and height, in pixels of the bar's own client area: edges
        // 100 and 250 become left 100, width 150.
        places.push_back(
            {place.left, place.top, place.right - place.left, place.bottom - place.top});
    }
    return places;
}

form::Rect Win32WindowDriver::StatusBarSize() {
    RECT client{};
    ::GetClientRect(Item(Control::StatusBar1), &client);
    return {0, 0, client.right, client.bottom};
}

// The pointer the window sets over its client area, as when the mouse moves there.
bool Win32WindowDriver::BusyPointer() {
    ::SendMessageW(Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Window()),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // System cursors are shared, so loading one again gives the same handle and comparing handles
    // is enough.
    return ::GetCursor() == ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32650));  // IDC_APPSTARTING
}

std::string Win32WindowDriver::ClockText(std::chrono::system_clock::time_point when) {
    const SYSTEMTIME local = win32::LocalSystemTime(when);
    return FromWide(win32::ShortDate(local) + L' ' + win32::LongTime(local));
}

void Win32WindowDriver::SelectRow(ResultTable table, int row) {
    const HWND view = Item(TableControl(table));
    ::SetFocus(view);
    // The last argument is the mask of the bits to change, the one before it their new values. The
    // focus bit is set with the selection so that the view's current row is the selected one too.
    ListView_SetItemState(view, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Pump();
}

// C typed while Ctrl is held: the key state says so while the key's messages are handled.
void Win32WindowDriver::PressCopy(ResultTable table) {
    // This is the thread's own key table, which GetKeyState reads; the real keyboard is not
    // touched.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    const BYTE control = keys[VK_CONTROL];
    // The high bit marks a key as held down.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    PostKey(Item(TableControl(table)), 'C', 0x2E);
    // PostKey has already run the key's messages, so Ctrl can go back to its old state; left down,
    // it would turn later keys into Ctrl combinations.
    keys[VK_CONTROL] = control;
    ::SetKeyboardState(keys);
}

// The menu opens as a right click at the selected row opens it; a timer that the menu's own
// loop runs reads its items, then moves down to `item` and presses Enter.
std::vector<MenuItem> Win32WindowDriver::ChooseFromMenu(ResultTable table,
                                                        const std::string& item) {
    const HWND view = Item(TableControl(table));
    RECT row{};
    // A row must be selected beforehand, as SelectRow does: the click is placed in the middle of
    // it.
    ListView_GetItemRect(view, ListView_GetNextItem(view, -1, LVNI_SELECTED), &row, LVIR_BOUNDS);
    POINT at{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ::ClientToScreen(view, &at);
    // The timer callback is given no object, so the request and the result pass through static
    // members. The list must be emptied first, because AnswerMenu takes a filled one as a menu
    // already answered.
    s_menuItems.clear();
    s_menuChoice = item;
    s_menuOwner = Window();
    // Set before the request is sent, as the menu's loop holds up that call until the menu closes,
    // and only the timer can close it.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &Win32WindowDriver::AnswerMenu);
    ::SendMessageW(Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view),
                   MAKELPARAM(at.x, at.y));
    ::KillTimer(nullptr, timer);
    Pump();
    return s_menuItems;
}

// Shift+F10 goes to the table as the system's key messages do (F10 is a system key); the
// system makes a context menu request of it.
std::vector<MenuItem> Win32WindowDriver::MenuFromKeyboard(ResultTable table) {
    const HWND view = Item(TableControl(table));
    ::SetFocus(view);
    Pump();
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    const BYTE shift = keys[VK_SHIFT];
    // Shift has to be down while PumpInput handles the F10 messages, as F10 alone asks for the
    // menu bar and not for a context menu.
    keys[VK_SHIFT] = 0x80;
    ::SetKeyboardState(keys);
    s_menuItems.clear();
    // With no choice to look for, AnswerMenu reads the items and closes the menu with Escape.
    s_menuChoice.clear();
    s_menuOwner = Window();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &Win32WindowDriver::AnswerMenu);
    ::PostMessageW(view, WM_SYSKEYDOWN, VK_F10, 1 | (LPARAM{0x44} << 16));
    ::PostMessageW(view, WM_SYSKEYUP, VK_F10, 1 | (LPARAM{0x44} << 16) | (LPARAM{3} << 30));
    // PumpInput takes no timer messages itself, but the menu's own loop, which runs inside this
    // call, does, so AnswerMenu still gets its ticks.
    PumpInput();
    ::KillTimer(nullptr, timer);
    keys[VK_SHIFT] = shift;
    ::SetKeyboardState(keys);
    Pump();
    return s_menuItems;
}

void CALLBACK Win32WindowDriver::AnswerMenu(HWND, UINT, UINT_PTR, DWORD) {
    // #32768 is the system's window class for menus; until such a window exists, each tick returns
    // and the next one tries again.
    const HWND menuWindow = ::FindWindowW(L"#32768", nullptr);
    // The timer may tick again before the posted keys have closed the menu; a second answer would
    // list the items twice and leave stray keys in the queue.
    if (menuWindow == nullptr || !s_menuItems.empty()) {
        return;
    }
    const auto menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    int choice = -1;
    for (int index = 0; index < ::GetMenuItemCount(menu); ++index) {
        wchar_t text[64] = L"";
        ::GetMenuStringW(menu, static_cast<UINT>(index), text, 64, MF_BYPOSITION);
        const UINT state = ::GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION);
        s_menuItems.push_back({FromWide(text), (state & (MF_GRAYED | MF_DISABLED)) == 0});
        // Matched by its beginning, so "Copy" finds an item whose text goes on with a tab and its
        // shortcut. If several items match, the last one is taken.
        if (!s_menuChoice.empty() && s_menuItems.back().text.starts_with(s_menuChoice)) {
            choice = index;
        }
    }
    // Without a match the menu is still closed, or the caller would wait in its loop. The keys can
    // be posted to the owner because the menu's loop takes them from the thread's queue.
    if (choice < 0) {
        ::PostMessageW(s_menuOwner, WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    // A menu opens with nothing highlighted, so the first Down lands on index 0 and an item at
    // index 2 takes three. Down skips separators, so the count holds while none stands above the
    // chosen item.
    for (int step = 0; step <= choice; ++step) {
        ::PostMessageW(s_menuOwner, WM_KEYDOWN, VK_DOWN, 0);
    }
    ::PostMessageW(s_menuOwner, WM_KEYDOWN, VK_RETURN, 0);
}

// The pointer is put over the cell and the view told of it, as the mouse would; the view's
// tooltip shows after its delay, or not at all.
std::string Win32WindowDriver::CellTooltip(ResultTable table, int row, int column) {
    const HWND view = Item(TableControl(table));
    RECT cell{};
    // For column 0, LVIR_BOUNDS would give the whole row; LVIR_LABEL keeps to the cell's text.
    ListView_GetSubItemRect(view, row, column, LVIR_LABEL, &cell);
    POINT at{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    // Packed before ClientToScreen overwrites the point: the mouse message takes client
    // coordinates, SetCursorPos screen ones.
    const LPARAM client = MAKELPARAM(at.x, at.y);
    ::ClientToScreen(view, &at);
    ::SetCursorPos(at.x, at.y);
    ::SendMessageW(view, WM_MOUSEMOVE, 0, client);
    const HWND tip = TipOf(view, reinterpret_cast<UINT_PTR>(view));
    if (tip == nullptr) {
        // Tells a view without a tooltip window from one whose tooltip did not show, which gives
        // an empty text.
        return "no tooltip";
    }
    const auto delay =
        std::chrono::milliseconds(::SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
    // Waits twice the tooltip's own delay and 200 ms more: 1200 ms for a delay of 500. TTM_POP
    // then hides the tooltip, so that the next cell does not find it still visible.
    const std::string text =
        WaitUntil([tip] { return ::IsWindowVisible(tip) != FALSE; }, delay * 2 + 200ms)
            ? FromWide(WindowText(tip))
            : "";
    ::SendMessageW(tip, TTM_POP, 0, 0);
    return text;
}

// What FindTip looks for, and finds.
struct TipSearch {
    // A tooltip knows its tools by this pair: the owning window and an id within it.
    HWND owner;
    UINT_PTR id;
    // Stays nullptr when no window of the thread has the tool.
    HWND tip = nullptr;
};

// The tooltip window that has `found`'s tool; it goes into its `tip`.
BOOL CALLBACK Win32WindowDriver::FindTip(HWND window, LPARAM found) {
    auto& search = *reinterpret_cast<TipSearch*>(found);
    wchar_t kind[32] = L"";
    ::GetClassNameW(window, kind, 32);
    TTTOOLINFOW tool{};
    // The tooltip control goes by this size to tell which form of the structure it gets, and
    // refuses one it does not know.
    tool.cbSize = sizeof tool;
    tool.hwnd = search.owner;
    tool.uId = search.id;
    // The class is checked first because TTM_GETTOOLINFOW is a number in the WM_USER range, which
    // means something else to a window of another class.
    if (std::wstring_view(kind) == TOOLTIPS_CLASSW &&
        ::SendMessageW(window, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) {
        search.tip = window;
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

HWND Win32WindowDriver::TipOf(HWND owner, UINT_PTR id) {
    // The search may live on the stack, as EnumThreadWindows makes its calls to FindTip before it
    // returns. Tooltips are top-level windows, so they are among those it visits.
    TipSearch search{owner, id};
    ::EnumThreadWindows(::GetCurrentThreadId(), &Win32WindowDriver::FindTip,
                        reinterpret_cast<LPARAM>(&search));
    return search.tip;
}

// The text the control's tool has in the window's tooltips, once the pointer has moved over the
// control, as a tooltip may be made at the first move.
std::string Win32WindowDriver::Tooltip(Control control) {
    const HWND tool = Item(control);
    ::SendMessageW(tool, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    // Here the form owns the tool and the control's handle is its id; in CellTooltip the view is
    // both.
    const HWND tip = TipOf(Window(), reinterpret_cast<UINT_PTR>(tool));
    if (tip == nullptr) {
        return "";
    }
    wchar_t text[256] = L"";
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = Window();
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&info));
    return FromWide(text);
}

// The edit's limit; the combo box's is its field's.
int Win32WindowDriver::InputLimit(Control control) {
    HWND edit = Item(control);
    if (control == Control::ComboBox1) {
        // The combo box does not answer EM_GETLIMITTEXT itself; its inner edit does.
        edit = ::FindWindowExW(edit, nullptr, WC_EDITW, nullptr);
    }
    return static_cast<int>(::SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
}

// The name the system's accessibility interface gives the control.
std::string Win32WindowDriver::AccessibleName(Control control) {
    IAccessible* accessible = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(Item(control), static_cast<DWORD>(OBJID_CLIENT),
                                            __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&accessible)))) {
        return "";
    }
    VARIANT self{};
    self.vt = VT_I4;
    // Asks for the control itself and not for one of its child elements.
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string text;
    // get_accName can succeed and still give no name, so both are checked. The string belongs to
    // the caller, who frees it.
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name != nullptr) {
        text = FromWide(name);
        ::SysFreeString(name);
    }
    accessible->Release();
    return text;
}

std::string Win32WindowDriver::ClipboardText() {
    std::string text;
    // The text stays empty when the clipboard cannot be opened or holds no Unicode text.
    if (::OpenClipboard(Window())) {
        if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            // The handle still belongs to the clipboard, so its text is copied while it is locked
            // and the handle is not freed.
            text = WithoutCr(FromWide(static_cast<const wchar_t*>(::GlobalLock(data))));
            ::GlobalUnlock(data);
        }
        ::CloseClipboard();
    }
    return text;
}

form::Rect Win32WindowDriver::Geometry(Control control) {
    const int dpi = win32::DpiOf(Window());
    // Gives design units whatever the screen's scale, rounded to the nearest. Position and size
    // are rounded separately: at 1.5 times the design DPI, left 2 and width 2 both become 1, while
    // the right edge at 4 would become 3.
    const auto unscale = [dpi](LONG pixels) {
        return ::MulDiv(static_cast<int>(pixels), win32::kDesignDpi, dpi);
    };
    // A control's rectangle comes in screen coordinates and is mapped to the form's client area as
    // two points, its corners; the form's own client rectangle starts at 0, 0.
    RECT rect{};
    if (control == Control::Form1) {
        ::GetClientRect(Window(), &rect);
    } else {
        ::GetWindowRect(Item(control), &rect);
        ::MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&rect), 2);
    }
    return {unscale(rect.left), unscale(rect.top), unscale(rect.right - rect.left),
            unscale(rect.bottom - rect.top)};
}

void Win32WindowDriver::ResizeClient(int width, int height) {
    // SetWindowPos takes the size with the frame, so the frame is worked out from the window's
    // present styles and DPI.
    const SIZE outer = win32::OuterSize(
        width, height, static_cast<DWORD>(::GetWindowLongPtrW(Window(), GWL_STYLE)),
        static_cast<DWORD>(::GetWindowLongPtrW(Window(), GWL_EXSTYLE)), win32::DpiOf(Window()));
    ::SetWindowPos(Window(), nullptr, 0, 0, outer.cx, outer.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
}

// The client area as it is on the screen: a copy of the window's own pixels.
std::vector<std::uint32_t> Win32WindowDriver::Capture() {
    RECT client{};
    ::GetClientRect(Window(), &client);
    const HDC window = ::GetDC(Window());
    const HDC memory = ::CreateCompatibleDC(window);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    // A negative height stores the top row first, so pixel (x, y) is at y * width + x: in a client
    // area 200 wide, (5, 2) is at 405.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows need no padding, so the bitmap is one unbroken run of width *
    // height values.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, client.right, client.bottom, window, 0, 0, SRCCOPY);
    ::GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // The pixels belong to the bitmap, so they are copied before it is deleted. The GdiFlush above
    // makes sure that the BitBlt has been carried out before memory is read directly.
    std::vector<std::uint32_t> captured(pixels, pixels + client.right * client.bottom);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(Window(), window);
    return captured;
}

void Win32WindowDriver::RedrawAll() {
    ::RedrawWindow(Window(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
}

void Win32WindowDriver::ShowError(const std::string& message) {
    // The box runs its own modal loop, so this returns only once the box is closed: by a watch set
    // up beforehand or by UnexpectedBoxes.
    m_form->Form().ShowError(message);
}

std::unique_ptr<BoxWatch> Win32WindowDriver::WatchBoxes(std::function<bool()> until,
                                                        std::vector<Answer> answers) {
    return WatchWin32Boxes(std::move(until), std::move(answers));
}

// Everything but the timers' ticks, as a key press delivered straight to a control would be.
void Win32WindowDriver::PumpInput() {
    MSG message;
    // Two ranges leave out WM_TIMER alone, which stays pending for the next Pump. The lower range
    // is emptied first, so key messages are handled before mouse messages, whichever was posted
    // first.
    while (::PeekMessageW(&message, nullptr, 0, WM_TIMER - 1, PM_REMOVE) ||
           ::PeekMessageW(&message, nullptr, WM_TIMER + 1, 0xFFFFFFFF, PM_REMOVE)) {
        // True means that the form has used the message up as a dialog key, so it must not be
        // dispatched again.
        if (m_form == nullptr || !m_form->TranslateDialogKeys(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
}

void Win32WindowDriver::Pump() {
    MSG message;
    // Runs until the queue is empty, timers included. A WM_QUIT is taken out like any other
    // message and does not end the loop.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (m_form == nullptr || !m_form->TranslateDialogKeys(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
}

bool Win32WindowDriver::WaitUntil(const std::function<bool()>& done,
                                  std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Pumping comes before the check, so `done` sees the effect of messages already queued,
        // even with a timeout of 0.
        Pump();
        if (done()) {
            return true;
        }
        // Each sleep ends at the first new message or after 5 ms, or sooner when less time is left
        // (3 ms left sleeps 3), so a condition that changes without any message is noticed too.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return done();
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                    static_cast<DWORD>(std::min<long long>(left.count(), 5)),
                                    QS_ALLINPUT);
    }
}

std::unique_ptr<WindowDriver> MakeWindowDriver() {
    return std::make_unique<Win32WindowDriver>();
}

}  // namespace quorvin::testing
