// TForm1's geometry in pixels at 96 dots per inch, the same in every window; a window scales it
// to its screen.
#pragma once

namespace quorvin::form {

struct Rect {
    int left, top, width, height;
};

inline constexpr int kClientWidth = 536;
inline constexpr int kClientHeight = 395;

inline constexpr int kInputGroupHeight = 105;
inline constexpr Rect kComboBox1 = {130, 26, 46, 20};
inline constexpr Rect kEdit1 = {188, 26, 181, 20};
inline constexpr Rect kEdit2 = {188, 63, 181, 20};
inline constexpr Rect kSpeedButton1 = {407, 16, 91, 77};
inline constexpr int kLabel1Left = 82, kLabel1Top = 32;
inline constexpr int kLabel2Left = 82, kLabel2Top = 69;
inline constexpr int kButtonPicture = 32;
// The most characters the province, plate and engine fields take, alike in both windows; what
// is pasted beyond it is dropped as the system's edits drop it.
inline constexpr int kInputCharacters = 32767;

// Each table is tall enough for its header and about one row.
inline constexpr int kVehicleTableHeight = 51;
inline constexpr int kTableHeight = 53;
inline constexpr int kViolationPanelHeight = 55;
inline constexpr int kDetailPanelHeight = 56;

// The smallest client area the window may be given: the design's width, at which the button
// and the clock panel stay whole, and a height at which the log keeps at least kMinLogHeight
// (two lines) above the status bar.
inline constexpr int kMinLogHeight = 30;
inline constexpr int kMinClientWidth = kClientWidth;
inline constexpr int kMinClientHeight = 345;

inline constexpr int kStatusBarHeight = 19;
inline constexpr int kCreditPanelWidth = 100;
inline constexpr int kContactPanelWidth = 280;

}  // namespace quorvin::form
