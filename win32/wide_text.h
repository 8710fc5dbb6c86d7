// The one crossing between the program's UTF-8 texts and the UTF-16 of Windows' controls: the
// platform's own, under the window's namespace.
#pragma once

#include "base/platform/windows/wide_text.h"

namespace quorvin::win32 {

using platform::FromWide;
using platform::ToWide;

}  // namespace quorvin::win32
