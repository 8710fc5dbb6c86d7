// TForm1's own texts, the same in every window: captions, status panels and the input warning
// (the tables' names and column captions are the query's: query/tables.h). UTF-8.
#pragma once

#include <string_view>

#include "query/tables.h"

namespace quorvin::form {

inline constexpr std::string_view kFormCaption = "Quorvin(绿色免费软件)";
inline constexpr std::string_view kInputGroup = "查询内容：";
inline constexpr std::string_view kPlateLabel = "车牌号：";
inline constexpr std::string_view kEngineLabel = "发动机号/确认码：";
inline constexpr std::string_view kResultGroup = "查询结果：";
inline constexpr std::string_view kQueryButton = "查询";  // the button's tooltip and name

// The tables' menu item that copies the selected row (C its access key), and the shortcut the
// menu shows beside it.
inline constexpr std::string_view kCopy = "复制(&C)";
inline constexpr std::string_view kCopyShortcut = "Ctrl+C";

inline constexpr std::string_view kCreditPanel = "Quorvin 开发组";
inline constexpr std::string_view kContactPanel = "问题反馈：feedback@quorvin.example";

inline constexpr std::string_view kInputWarning = "您输入的车牌号或发动机号有误，请重新输入！";
inline constexpr std::string_view kWarningCaption = "警告";

// Asked after the inputs could not be saved on a close: a Yes closes without saving, No (the
// default) keeps the window open.
inline constexpr std::string_view kCloseWithoutSaving =
    "车牌号和发动机号未能保存。仍要关闭窗口吗？";

// Names for assistive technology.
inline constexpr std::string_view kProvinceName = "车牌省份";
inline constexpr std::string_view kPlateName = "车牌号";
inline constexpr std::string_view kEngineName = "发动机号/确认码";

// The font the window asks for, and its height in pixels at 96 dots per inch.
inline constexpr std::string_view kFontFamily = "宋体";
inline constexpr int kFontPixels = 12;

}  // namespace quorvin::form
