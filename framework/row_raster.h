#pragma once

// Writes rectangles into an image a row at a time.
//
// Drawn one after the other, every rectangle walks down the image a row at a
// time, each row a new cache line that the processor has not fetched ahead,
// and a rectangle drawn over another walks again over rows just written.
// Written a row at a time, top to bottom, the image is read once in address
// order whatever the rectangles are: each row is composed from the
// rectangles over it in the order they were drawn (a later one over an
// earlier one), then compared with the image and written only where it
// differs. The picture is pixel for pixel what drawing the rectangles one by
// one gives, and the writer knows exactly which pixels changed.
//
// Composing is what costs beyond the read, so rows share compositions:
// - Consecutive rows under the same rectangles over several rows, each on
//   the same kind of row (an outline row or an inside row), look the same
//   and share one composition, the base.
// - Rectangles one row high (lines across the others) are painted over a
//   copy of the base, which stays as it was for the rows below.
// - While the rectangles over several rows stay the same, so do the base's
//   bounds and the gaps between them; where one turns from its outline row
//   to its inside rows or back, only the pixels are painted again.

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

// Keeps what writing needs from one call to the next, so that drawing the
// same picture again does not allocate.
class RowWriter {
public:
    // Draws `shapes` into `image` (RGB32, every shape clipped to it), each
    // over the ones before it. Returns the bounds of the pixels that changed.
    QRect Write(const std::vector<Shape>& shapes, QImage& image);

private:
    using Interval = std::pair<int, int>;

    // A composed row: pixels[x - x0] for x0 <= x < x1. Where no shape lies
    // (the gaps, as first pixel from x0 and count) the row keeps the image's
    // pixels: they are copied in before the row is compared, so it is
    // compared and written in one piece.
    struct Row {
        int x0 = 0;
        int x1 = 0;
        std::vector<quint32> pixels;
        // The intervals x0 <= x < x1 the shapes cover, in order of their
        // left ends, and what they leave open.
        std::vector<Interval> covered;
        std::vector<Interval> gaps;
    };

    // Composes row y of the shapes over several rows into m_base; their
    // bounds and gaps only when they are not the shapes of the row above.
    // Returns the next row where their row changes.
    int ComposeBase(const std::vector<Shape>& shapes, int y, bool newShapes);
    // Composes row y of the shapes over several rows and those one row high
    // into m_row.
    Row& ComposeRow(const std::vector<Shape>& shapes, int y);
    // Sets the bounds, covered intervals and gaps of `row` to those of the
    // shapes `over`.
    static void SetBounds(const std::vector<Shape>& shapes, const std::vector<int>& over, Row& row);
    // Sets the gaps of `row` from its bounds and covered intervals.
    static void SetGaps(Row& row);
    void WriteRow(quint32* line, int y, Row& row);

    // The shapes in order of their first row, drawing order kept among
    // those that start on the same row; and, while sorting, where the
    // shapes of each row go in that order.
    std::vector<int> m_order;
    std::vector<int> m_firstOfRow;
    // The shapes over the current row, in drawing order: those over several
    // rows, and those one row high.
    std::vector<int> m_lasting;
    std::vector<int> m_oneRow;
    std::vector<int> m_merged;
    Row m_base;
    Row m_row;
    QRect m_changed;
};

} // namespace fw::raster
