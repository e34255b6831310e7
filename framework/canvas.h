#pragma once

// A picture in logical pixels, drawn on by the pixel rules that the
// program's pictures are given in, together with what the screen has not
// seen of it yet.
//
// - Rectangle(l, t, r, b) covers the pixels l <= x < r, t <= y < b; its
//   outermost ring takes the pen's colour, the inside the brush's. Swapped
//   edges are put in order first; an empty rectangle draws nothing.
// - Line(from, to) covers `from` and stops one pixel short of `to`. Any
//   direction is drawn with Bresenham's steps from the start point;
//   horizontal, vertical and 45-degree lines are exactly the pixels between
//   the two points.
//
// Coordinates are pixels of the image, origin top left, y downwards;
// whatever falls outside the image is clipped. Pixels are written straight
// into the image (RGB32): no antialiasing, no blending.
//
// Rectangles and horizontal and vertical lines are held back and written a
// row at a time (framework/row_raster.h) when anyone asks for the image or
// for what changed, before a slanted line, and before the image is replaced;
// what the image holds is always exactly what drawing the shapes one by one
// gives.
//
// A pixel that already holds its colour is left alone, so the canvas knows
// the pixels that really changed. It keeps the part of the image that the
// screen may not show yet: what changed, as the bounds of the pixels each
// write changed, and everything after the image is erased or replaced,
// until its owner says which part it has shown.

#include "framework/row_raster.h"

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QRgb>
#include <QSize>

#include <vector>

namespace fw {

class Canvas {
public:
    QSize Size() const { return m_size; }
    // A new image of `size` in `colour`; what is held goes into the old one,
    // which it was clipped to.
    void Resize(QSize size, QRgb colour);
    // Fills the whole image with `colour`, at once.
    void Erase(QRgb colour);

    void Rectangle(int left, int top, int right, int bottom, QRgb pen, QRgb brush);
    void Line(QPoint from, QPoint to, QRgb pen);

    // The image, with everything drawn so far.
    const QImage& Image();
    // The part of the image the screen may not show, everything drawn so
    // far included.
    const QRegion& Unshown();
    void Shown(const QRegion& region) { m_unshown -= region; }

private:
    void Hold(const raster::Shape& shape);
    void Settle();

    QImage m_image;
    // The image's size, asked for by every shape drawn: kept here, since
    // QImage answers only through calls into its library.
    QSize m_size;
    std::vector<raster::Shape> m_held;
    raster::RowWriter m_writer;
    QRegion m_unshown;
};

} // namespace fw
