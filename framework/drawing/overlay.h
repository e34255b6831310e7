#pragma once

// Outlines that a view shows over its picture without drawing them into it:
// a cursor, a mark of some kind, whatever must come and go without a trace.
//
// An outline is a ring `width` pixels wide along the inside of `rect`, by
// the canvas's rule for rectangles (left <= x < right, top <= y < bottom),
// in one colour; a list is painted in order, each outline over the ones
// before it. Pixels are exact: no antialiasing, no blending.

#include <QRect>
#include <QRgb>

#include <vector>

class QPainter;
class QRegion;

namespace fw {

struct Outline {
    QRect rect;
    int width = 1;
    QRgb colour = 0;

    bool operator==(const Outline&) const = default;
};

using Overlay = std::vector<Outline>;

// The pixels the outlines cover.
QRegion OverlayRegion(const Overlay& overlay);
// Paints them with `painter`, in its coordinates and within its clip.
void PaintOverlay(QPainter& painter, const Overlay& overlay);

} // namespace fw
