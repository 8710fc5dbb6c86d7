#include "app/artwork.h"

#include <QPainter>
#include <QSvgRenderer>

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

// Renders an SVG resource at each of `sides` (square, in pixels) into one icon.
QIcon RenderIcon(const QString& resource, std::initializer_list<int> sides) {
    InitArtworkResources();
    QSvgRenderer renderer(resource);
    QIcon icon;
    for (const int side : sides) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon WindowIcon() {
    return RenderIcon(QStringLiteral(":/quorvin/quorvin.svg"), {16, 32, 48, 64});
}

QIcon ButtonPicture() {
    return RenderIcon(QStringLiteral(":/quorvin/search.svg"), {32, 64});
}

}  // namespace quorvin::app
