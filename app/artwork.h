// Our own artwork, drawn from the SVG files compiled into the program.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace quorvin::app {

// The window icon, at the usual icon sizes.
QIcon WindowIcon();
// The query button's 32 x 32 picture (a magnifier over a document).
QIcon ButtonPicture();

}  // namespace quorvin::app
