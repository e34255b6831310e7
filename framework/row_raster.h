#pragma once

// Rectangles and axis-parallel lines that a drawing context has held back,
// written into the image a row at a time.
//
// A board is redrawn as hundreds of small rectangles, or as one square with
// fifty lines over it. Drawn one shape after the other, every shape walks
// down the image a row at a time, each row a new cache line that the
// hardware has not fetched ahead, and the lines walk again over rows the
// square has only just written. Written a row at a time, top to bottom, the
// image is read once in address order whatever the shapes are: each row is
// composed from the shapes over it, in the order they were drawn (a later
// one over an earlier one), then compared with the image and written only
// where it differs. The picture is pixel for pixel what drawing the shapes
// one by one gives.

#include <QRect>
#include <QtGlobal>

#include <utility>
#include <vector>

class QImage;

namespace fw::raster {

// A rectangle by the drawing rules: its outermost ring in `pen`, the inside
// in `brush`. A line is a rectangle one pixel wide or high whose pen and
// brush are the same.
struct Shape {
    // The edges as drawn, in order: left <= x < right, top <= y < bottom.
    int left, top, right, bottom;
    // The covered pixels clipped to the image; never empty.
    int x0, x1, y0, y1;
    quint32 pen, brush;
};

// One row as the shapes over it make it, from x0 to x1.
struct Composition {
    int x0 = 0;
    int x1 = 0;
    // pixels[x - x0]. Where no shape lies (the gaps, given as first
    // pixel and count, both from x0) the row keeps the image's pixels: they
    // are copied in before the row is compared, so it is compared and
    // written in one piece.
    std::vector<quint32> pixels;
    std::vector<std::pair<int, int>> gaps;
};

// The shapes held back, with what writing them needs; kept from one drawing
// to the next, so a redraw does not allocate.
class HeldShapes {
public:
    // A shape over the row being written, and its place in the drawing
    // order.
    struct Active {
        int index;
        Shape shape;
    };

    size_t size() const { return m_shapes.size(); }
    void Add(const Shape& shape) { m_shapes.push_back(shape); }
    // Lets go of the shapes without drawing them.
    void Clear() { m_shapes.clear(); }

    // Draws every held shape into `image` (RGB32, every shape clipped to
    // it), each over the ones before it, and lets go of them. Returns the
    // bounds of the pixels that changed.
    QRect DrawInto(QImage& image);

private:
    void Sweep(QImage& image);
    // Composes the row of the lasting shapes at y into m_base (their
    // extent and gaps only when they are not the shapes of the row above);
    // returns the next row where their row changes.
    int ComposeBase(int y, bool newShapes);
    // Composes the row of the lasting shapes with the row's one-row shapes
    // into m_row.
    void ComposeRow(int y);
    // Sets the composition's extent and gaps to those of `shapes`.
    void SetExtent(const std::vector<Active>& shapes, Composition& c);
    // Widens the composition's extent to `shapes`, whose intervals join
    // m_covered.
    void Cover(const std::vector<Active>& shapes, Composition& c);
    void Write(quint32* row, int y, Composition& composition);

    std::vector<Shape> m_shapes;
    // The shapes in order of their first row.
    std::vector<int> m_order;
    std::vector<int> m_firstOfRow;
    // Shapes over more than one row that lie over the current one, and
    // the one-row shapes of the current row; both in drawing order.
    std::vector<Active> m_lasting;
    std::vector<Active> m_oneRow;
    std::vector<Active> m_merged;
    // Intervals x0 <= x < x1 to work with.
    std::vector<std::pair<int, int>> m_covered;
    std::vector<std::pair<int, int>> m_open;
    // The row of the lasting shapes alone, and the row being written when
    // it is more than that.
    Composition m_base;
    Composition m_row;
    // The base as it was on the lasting shapes' outline rows, while they
    // stay the same shapes.
    Composition m_outline;
    bool m_outlineKept = false;
    // Whether the lasting shapes all end on one row (`end`) and their
    // rectangles, if there are any, share one top and bottom.
    struct Aligned {
        bool holds;
        bool rectangles;
        int top, bottom, end;
    } m_aligned = {};
    // The bounds of the pixels changed so far.
    QRect m_changed;
};

} // namespace fw::raster
