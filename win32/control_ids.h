// The identifiers of TForm1's controls, as GetDlgItem finds them, and its status panels.
#pragma once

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

}  // namespace quorvin::win32
