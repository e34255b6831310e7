#include "framework/drawing/overlay.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace fw {

namespace {

// The ring as up to four bands: the top and bottom ones across the whole
// width, the sides between them. A ring as wide as half the rectangle is
// the whole rectangle.
template <typename Band>
void ForEachBand(const Outline& outline, Band band)
{
    const QRect r = outline.rect.normalized();
    if (r.isEmpty() || outline.width <= 0)
        return;
    const int w = std::min({outline.width, (r.width() + 1) / 2, (r.height() + 1) / 2});
    band(QRect(r.left(), r.top(), r.width(), w));
    band(QRect(r.left(), r.bottom() - w + 1, r.width(), w));
    const int sideHeight = r.height() - 2 * w;
    if (sideHeight > 0) {
        band(QRect(r.left(), r.top() + w, w, sideHeight));
        band(QRect(r.right() - w + 1, r.top() + w, w, sideHeight));
    }
}

} // namespace

QRegion OverlayRegion(const Overlay& overlay)
{
    QRegion region;
    for (const Outline& outline : overlay)
        ForEachBand(outline, [&](const QRect& band) { region += band; });
    return region;
}

void PaintOverlay(QPainter& painter, const Overlay& overlay)
{
    for (const Outline& outline : overlay) {
        const QColor colour = QColor::fromRgb(outline.colour);
        ForEachBand(outline, [&](const QRect& band) { painter.fillRect(band, colour); });
    }
}

} // namespace fw
