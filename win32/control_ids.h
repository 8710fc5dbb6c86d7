// The identifiers of TForm1's controls, as GetDlgItem finds them, its status panels, its timers
// and its own messages.
#pragma once

#include <windows.h>

namespace quorvin::win32 {

namespace id {
enum : int {
    ComboBox1 = 101,
    Edit1,
    Edit2,
    SpeedButton1,
    ListView1,
    ListView2,
    ListView3,
    Memo1,
    StatusBar1,
    Label1,
    Label2,
    GroupBox1,
    GroupBox2,
};
}  // namespace id

namespace panel {
enum : int { Credit = 0, Contact = 1, Clock = 2 };
}  // namespace panel

namespace timer {
enum : UINT_PTR { Timer1 = 1, Timer2 = 2 };
}  // namespace timer

// Posted by the exchange's thread when an answer has arrived: one query tick, at once.
inline constexpr UINT kQueryTickRequest = WM_APP + 1;

}  // namespace quorvin::win32
