#include "app/artwork.h"

#include <initializer_list>

// The resources live in a static library: register them once before first use.
static void InitArtworkResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(quorvin);
        return true;
    }();
    (void)registered;
}

namespace quorvin::app {
namespace {

// The images ":/quorvin/NAME-SIDE.png", one for each of `sides` (square, in pixels), as one icon.
QIcon IconOf(const char* name, std::initializer_list<int> sides) {
    InitArtworkResources();
    QIcon icon;
    for (const int side : sides) {
        icon.addFile(QStringLiteral(":/quorvin/%1-%2.png").arg(QLatin1String(name)).arg(side),
                     QSize(side, side));
    }
    return icon;
}

}  // namespace

QIcon WindowIcon() {
    return IconOf("quorvin", {16, 32, 48, 64});
}

// QIcon adds search-32@2x.png by itself on a screen with twice the pixels.
QIcon ButtonPicture() {
    return IconOf("search", {32});
}

}  // namespace quorvin::app
