#include "framework/row_raster.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <iterator>

namespace fw::raster {

namespace {

// Fills n pixels with the C library's wmemset, which writes 32-bit units
// with the widest stores the processor has; a plain loop is not vectorised
// at the optimisation level the program is built with.
void Fill(quint32* p, int n, quint32 colour)
{
    static_assert(sizeof(wchar_t) == sizeof(quint32));
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(colour), size_t(n));
}

// Paints what shape s puts on row y into the row of pixels starting at x0,
// which spans it.
void PaintRow(const Shape& s, int y, quint32* pixels, int x0)
{
    quint32* const at = pixels + (s.x0 - x0);
    const int n = s.x1 - s.x0;
    if (s.pen == s.brush || y == s.top || y == s.bottom - 1) {
        Fill(at, n, s.pen);
        return;
    }
    // The inside, then the left and right edges where they are not clipped
    // away (a rectangle two pixels wide is all edge).
    Fill(at, n, s.brush);
    if (s.left >= s.x0)
        at[0] = s.pen;
    if (s.right <= s.x1)
        at[n - 1] = s.pen;
}

// The earlier of `next` and the first row after y where shape s starts to
// look different: where it ends, or where a rectangle goes from its outline
// row to its inside rows or back.
int NextChange(const Shape& s, int y, int next)
{
    next = std::min(next, s.y1);
    if (s.pen == s.brush)
        return next;
    for (const int change : {s.top + 1, s.bottom - 1}) {
        if (change > y)
            next = std::min(next, change);
    }
    return next;
}

constexpr auto ByLeftEnd = [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
    return a.first < b.first;
};

} // namespace

QRect RowWriter::Write(const std::vector<Shape>& shapes, QImage& image)
{
    m_changed = QRect();
    if (shapes.empty())
        return m_changed;

    // The shapes in order of their first row by counting sort: shapes and
    // rows both number in the hundreds, and a comparison sort of them took
    // a tenth of a redraw.
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (const Shape& s : shapes) {
        top = std::min(top, s.y0);
        bottom = std::max(bottom, s.y1);
    }
    m_firstOfRow.assign(size_t(bottom - top) + 1, 0);
    for (const Shape& s : shapes)
        ++m_firstOfRow[size_t(s.y0 - top) + 1];
    for (size_t k = 1; k < m_firstOfRow.size(); ++k)
        m_firstOfRow[k] += m_firstOfRow[k - 1];
    m_order.resize(shapes.size());
    for (int i = 0; i < int(shapes.size()); ++i)
        m_order[size_t(m_firstOfRow[size_t(shapes[size_t(i)].y0 - top)]++)] = i;

    const size_t width = size_t(image.width());
    m_base.pixels.resize(width);
    m_row.pixels.resize(width);
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto firstRow = [&](size_t k) { return shapes[size_t(m_order[k])].y0; };

    m_lasting.clear();
    size_t next = 0;
    int y = top;
    // Whether the shapes over several rows are not those of the row above,
    // and the row where their row changes otherwise.
    bool newShapes = true;
    int recompose = y;
    for (;;) {
        if (y >= recompose) {
            const size_t before = m_lasting.size();
            std::erase_if(m_lasting, [&](int i) { return shapes[size_t(i)].y1 <= y; });
            newShapes = newShapes || m_lasting.size() != before;
        }
        m_oneRow.clear();
        const auto joined = std::ptrdiff_t(m_lasting.size());
        for (; next < m_order.size() && firstRow(next) == y; ++next) {
            const int i = m_order[next];
            (shapes[size_t(i)].y1 == y + 1 ? m_oneRow : m_lasting).push_back(i);
        }
        if (std::ptrdiff_t(m_lasting.size()) != joined) {
            std::inplace_merge(m_lasting.begin(), m_lasting.begin() + joined, m_lasting.end());
            newShapes = true;
        }
        if (m_lasting.empty() && m_oneRow.empty()) {
            if (next == m_order.size())
                break;
            y = firstRow(next); // nothing over the rows between
            continue;
        }
        if (newShapes || y >= recompose) {
            recompose = ComposeBase(shapes, y, newShapes);
            newShapes = false;
        }
        Row& row = m_oneRow.empty() ? m_base : ComposeRow(shapes, y);
        if (row.x0 < row.x1)
            WriteRow(reinterpret_cast<quint32*>(bits + y * stride), y, row);
        ++y;
    }
    return m_changed;
}

int RowWriter::ComposeBase(const std::vector<Shape>& shapes, int y, bool newShapes)
{
    if (m_lasting.empty()) {
        m_base.x0 = m_base.x1 = 0;
        m_base.covered.clear();
        m_base.gaps.clear();
        return INT_MAX;
    }
    if (newShapes)
        SetBounds(shapes, m_lasting, m_base);
    int recompose = INT_MAX;
    for (const int i : m_lasting) {
        const Shape& s = shapes[size_t(i)];
        recompose = NextChange(s, y, recompose);
        PaintRow(s, y, m_base.pixels.data(), m_base.x0);
    }
    return recompose;
}

RowWriter::Row& RowWriter::ComposeRow(const std::vector<Shape>& shapes, int y)
{
    Row& row = m_row;
    if (m_lasting.empty() || m_oneRow.front() < m_lasting.back()) {
        // No base, or a line drawn before a shape over several rows and so
        // maybe under it: the whole row in drawing order.
        m_merged.clear();
        std::merge(m_lasting.begin(), m_lasting.end(), m_oneRow.begin(), m_oneRow.end(),
                   std::back_inserter(m_merged));
        SetBounds(shapes, m_merged, row);
        for (const int i : m_merged)
            PaintRow(shapes[size_t(i)], y, row.pixels.data(), row.x0);
        return row;
    }

    // The base with the row's lines over it.
    row.x0 = m_base.x0;
    row.x1 = m_base.x1;
    row.covered = m_base.covered;
    for (const int i : m_oneRow) {
        const Shape& s = shapes[size_t(i)];
        row.x0 = std::min(row.x0, s.x0);
        row.x1 = std::max(row.x1, s.x1);
        const std::pair<int, int> covered(s.x0, s.x1);
        row.covered.insert(
            std::upper_bound(row.covered.begin(), row.covered.end(), covered, ByLeftEnd), covered);
    }
    SetGaps(row);
    std::memcpy(row.pixels.data() + (m_base.x0 - row.x0), m_base.pixels.data(),
                size_t(m_base.x1 - m_base.x0) * sizeof(quint32));
    for (const int i : m_oneRow)
        PaintRow(shapes[size_t(i)], y, row.pixels.data(), row.x0);
    return row;
}

void RowWriter::SetBounds(const std::vector<Shape>& shapes, const std::vector<int>& over, Row& row)
{
    row.x0 = INT_MAX;
    row.x1 = INT_MIN;
    row.covered.clear();
    for (const int i : over) {
        const Shape& s = shapes[size_t(i)];
        row.x0 = std::min(row.x0, s.x0);
        row.x1 = std::max(row.x1, s.x1);
        row.covered.emplace_back(s.x0, s.x1);
    }
    // Shapes drawn left to right come in order already.
    if (!std::is_sorted(row.covered.begin(), row.covered.end(), ByLeftEnd))
        std::sort(row.covered.begin(), row.covered.end(), ByLeftEnd);
    SetGaps(row);
}

void RowWriter::SetGaps(Row& row)
{
    row.gaps.clear();
    int from = row.x0;
    for (const auto& [a, b] : row.covered) {
        if (a > from)
            row.gaps.emplace_back(from - row.x0, a - from);
        from = std::max(from, b);
    }
}

void RowWriter::WriteRow(quint32* line, int y, Row& row)
{
    quint32* const image = line + row.x0;
    quint32* const target = row.pixels.data();
    for (const auto& [at, count] : row.gaps) {
        // Most gaps are one pixel (the space between rectangles side by
        // side): not worth a call.
        if (count == 1)
            target[at] = image[at];
        else
            std::memcpy(target + at, image + at, size_t(count) * sizeof *image);
    }
    const int n = row.x1 - row.x0;
    if (std::memcmp(image, target, size_t(n) * sizeof *image) == 0)
        return;
    const int first = int(std::mismatch(image, image + n, target).first - image);
    const auto end = std::make_reverse_iterator(image + n);
    const int last = n - 1
                     - int(std::mismatch(end, std::make_reverse_iterator(image + first),
                                         std::make_reverse_iterator(target + n))
                               .first
                           - end);
    std::memcpy(image + first, target + first, size_t(last + 1 - first) * sizeof *image);
    m_changed |= QRect(row.x0 + first, y, last + 1 - first, 1);
}

} // namespace fw::raster
