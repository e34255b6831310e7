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
// whatever falls outside the image is clipped. Every pixel is opaque and
// takes the shape's colour exactly: no antialiasing, no blending.
//
// The pixels are held as indices into a table of the colours drawn, one
// byte each, a quarter of what the screen's 32-bit pixels take: a board
// has a handful of colours. A picture of more than 256 colours is held in
// 32 bits from then on, until it is erased.
//
// The canvas keeps the part of the image that the screen may not show yet:
// the bounds of the pixels that really changed (a shape drawn again in the
// colours already there changes nothing, nor does one drawn over and then
// back again), and everything after the image is erased or replaced, until
// its owner says which part it has shown. What changed is known from the
// drawing itself: a shape paints only the pixels not already in its
// colours, and keeps what those pixels were until its owner next looks at
// what is unshown.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QRgb>
#include <QSize>

#include <cstddef>
#include <vector>

namespace fw {

class Canvas {
public:
    QSize Size() const { return m_image.size(); }
    // A new image of `size` in `colour`.
    void Resize(QSize size, QRgb colour);
    // Fills the whole image with `colour`.
    void Erase(QRgb colour);

    void Rectangle(int left, int top, int right, int bottom, QRgb pen, QRgb brush);
    void Line(QPoint from, QPoint to, QRgb colour);

    // The picture with everything drawn so far, in 32 bits (RGB32).
    QImage Image() const;
    // Paints `source` (pixels of the image) with `painter`, its top left
    // corner at `at`, every pixel in its exact colour.
    void Draw(QPainter& painter, QPoint at, const QRect& source) const;
    // The part of the image the screen may not show, everything drawn so
    // far included.
    const QRegion& Unshown();
    void Shown(const QRegion& region);

private:
    // The pixel value of `colour` in the image as held: its index in the
    // table (added if new; past 256 colours the image goes to 32 bits), or
    // the colour itself.
    quint32 Value(QRgb colour);
    template <typename Pixel>
    void FillAs(const QRect& rect, quint32 value);
    template <typename Pixel>
    void PointsAs(const std::vector<QPoint>& points, quint32 value);
    template <typename Pixel>
    void CompareAs();
    // Paints the pixels of `rect` that are not `colour` yet, having kept
    // what they were.
    void Fill(const QRect& rect, QRgb colour);
    // Adds the bounds of the kept pixels that are not what they were to the
    // unshown part, and forgets them.
    void Compare();
    void SetUnshown(QRegion region);

    QImage m_image;
    bool m_wide = false;
    // What the pixels painted since the last look were: for each area
    // painted, its rows as runs of one pixel value (a handful for a block on
    // a board). Where areas overlap, the first one kept holds what the
    // pixels were before. While the whole image is unshown nothing is kept.
    struct Run {
        int length;
        quint32 value;
    };
    struct Kept {
        QRect rect;
        std::size_t firstRun;
    };
    std::vector<Kept> m_kept;
    std::vector<Run> m_runs;
    QRegion m_unshown;
    bool m_allUnshown = false;
};

} // namespace fw
