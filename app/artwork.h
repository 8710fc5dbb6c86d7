// Our own artwork: the SVG files rendered ahead of time (tools/windows-icons/make-icons.sh) into
// PNG images compiled into the program, the same pixels as drawing the SVG at start gave.
#pragma once

#include <QIcon>

namespace quorvin::app {

// The window icon, at the usual icon sizes.
QIcon WindowIcon();
// The query button's 32 x 32 picture (a magnifier over a document).
QIcon ButtonPicture();

}  // namespace quorvin::app
