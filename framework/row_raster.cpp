#include "framework/row_raster.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <span>

namespace fw::raster {

namespace {

using Quad = quint32 __attribute__((vector_size(16)));
using Pair = quint64 __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Quad Load(const quint32* p)
{
    Quad q;
    std::memcpy(&q, p, sizeof q);
    return q;
}

[[gnu::always_inline]] inline bool AnyBits(Quad v)
{
    const Pair pair = reinterpret_cast<Pair>(v);
    return (pair[0] | pair[1]) != 0;
}

// Fills n pixels. Short spans (a block's rows are 19 pixels) take a few
// 16-byte stores, the last one overlapping; long ones go to the C library's
// wmemset, which writes 32-bit units with the widest stores the processor
// has, chosen at run time.
[[gnu::always_inline]] inline void Fill(quint32* p, int n, quint32 colour)
{
    static_assert(sizeof(wchar_t) == sizeof(quint32));
    if (n >= 64) {
        std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(colour), size_t(n));
        return;
    }
    if (n < 4) {
        for (int i = 0; i < n; ++i)
            p[i] = colour;
        return;
    }
    const Quad quad = {colour, colour, colour, colour};
    quint32* const end = p + n;
    for (; end - p > 4; p += 4)
        std::memcpy(p, &quad, sizeof quad);
    std::memcpy(end - 4, &quad, sizeof quad);
}

// The first pixel that differs, in a row known to differ somewhere.
int FirstDiffering(const quint32* image, const quint32* target, int n)
{
    int i = 0;
    while (n - i >= 4 && !AnyBits(Load(image + i) ^ Load(target + i)))
        i += 4;
    while (image[i] == target[i])
        ++i;
    return i;
}

// The last pixel that differs, at or after `first`, which does.
int LastDiffering(const quint32* image, const quint32* target, int first, int n)
{
    int i = n;
    while (i - first >= 4 && !AnyBits(Load(image + i - 4) ^ Load(target + i - 4)))
        i -= 4;
    do
        --i;
    while (image[i] == target[i]);
    return i;
}

using Interval = std::pair<int, int>;

void SortByLeftEnd(std::vector<Interval>& intervals)
{
    // A board's shapes come in order already.
    if (!std::is_sorted(intervals.begin(), intervals.end()))
        std::sort(intervals.begin(), intervals.end());
}

// Appends to `gaps` what of the intervals `open` (in order, disjoint) the
// intervals `covered` (in order of their left ends) leave uncovered, as
// first pixel from `origin` and count.
void FindGaps(std::span<const Interval> open, const std::vector<Interval>& covered, int origin,
              std::vector<Interval>& gaps)
{
    const auto gap = [&](int a, int b) { gaps.emplace_back(a - origin, b - a); };
    for (auto [a, b] : open) {
        for (const auto& [c0, c1] : covered) {
            if (c0 >= b)
                break;
            if (c1 <= a)
                continue;
            if (c0 > a)
                gap(a, c0);
            a = std::max(a, c1);
            if (a >= b)
                break;
        }
        if (a < b)
            gap(a, b);
    }
}

// Paints what shape s puts on row y into the composition, which spans it.
[[gnu::always_inline]] inline void PaintRow(const Shape& s, int y, Composition& c)
{
    quint32* const at = c.pixels.data() + (s.x0 - c.x0);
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

// The earlier of `next` and the first row after y where a rectangle from
// top to bottom changes from its outline row to its inside rows or back.
int NextKindChange(int top, int bottom, int y, int next)
{
    for (const int change : {top + 1, bottom - 1}) {
        if (change > y)
            next = std::min(next, change);
    }
    return next;
}

bool InDrawingOrder(const HeldShapes::Active& a, const HeldShapes::Active& b)
{
    return a.index < b.index;
}

} // namespace

QRect HeldShapes::DrawInto(QImage& image)
{
    m_changed = QRect();
    if (!m_shapes.empty())
        Sweep(image);
    m_shapes.clear();
    return m_changed;
}

void HeldShapes::Sweep(QImage& image)
{
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (const Shape& s : m_shapes) {
        top = std::min(top, s.y0);
        bottom = std::max(bottom, s.y1);
    }

    // The shapes in order of their first row, drawing order kept among
    // those that start on the same row: a counting sort, since a board's
    // shapes and rows both number in the hundreds.
    m_firstOfRow.assign(size_t(bottom - top) + 1, 0);
    for (const Shape& s : m_shapes)
        ++m_firstOfRow[size_t(s.y0 - top) + 1];
    for (size_t k = 1; k < m_firstOfRow.size(); ++k)
        m_firstOfRow[k] += m_firstOfRow[k - 1];
    m_order.resize(m_shapes.size());
    for (int i = 0; i < int(m_shapes.size()); ++i)
        m_order[size_t(m_firstOfRow[size_t(m_shapes[size_t(i)].y0 - top)]++)] = i;

    const size_t width = size_t(image.width());
    m_base.pixels.resize(width);
    m_row.pixels.resize(width);
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();

    m_lasting.clear();
    m_outlineKept = false;
    size_t next = 0;
    // Whether the lasting shapes are not those of the row above, and the
    // row where their row changes otherwise: one of them ends, or goes from
    // its outline row to its inside rows or back.
    bool lastingChanged = true;
    int recompose = INT_MAX;
    for (int y = top; y < bottom;) {
        if (m_lasting.empty() && m_shapes[size_t(m_order[next])].y0 > y)
            y = m_shapes[size_t(m_order[next])].y0; // nothing over the rows between

        m_oneRow.clear();
        const auto joined = std::ptrdiff_t(m_lasting.size());
        for (; next < m_order.size() && m_shapes[size_t(m_order[next])].y0 == y; ++next) {
            // A copy: the rows' work then reads the shapes over them one
            // after the other in memory.
            const int i = m_order[next];
            const Shape& s = m_shapes[size_t(i)];
            (s.y1 == y + 1 ? m_oneRow : m_lasting).push_back({i, s});
        }
        if (std::ptrdiff_t(m_lasting.size()) != joined) {
            std::inplace_merge(m_lasting.begin(), m_lasting.begin() + joined, m_lasting.end(),
                               InDrawingOrder);
            lastingChanged = true;
        }
        if (lastingChanged || y == recompose) {
            recompose = ComposeBase(y, lastingChanged);
            lastingChanged = false;
        }
        // Rows under the same lasting shapes, the same kind of row of each,
        // share the base; a row's own one-row shapes (lines) go over it.
        Composition* composition = &m_base;
        if (!m_oneRow.empty()) {
            ComposeRow(y);
            composition = &m_row;
        }
        if (composition->x0 < composition->x1)
            Write(reinterpret_cast<quint32*>(bits + y * stride), y, *composition);

        ++y;
        if (y == recompose) {
            const size_t before = m_lasting.size();
            std::erase_if(m_lasting, [&](const Active& a) { return a.shape.y1 <= y; });
            lastingChanged = m_lasting.size() != before;
        }
        if (m_lasting.empty() && next == m_order.size())
            break;
    }
}

int HeldShapes::ComposeBase(int y, bool newShapes)
{
    Composition& c = m_base;
    if (m_lasting.empty()) {
        c.x0 = c.x1 = 0;
        c.gaps.clear();
        return INT_MAX;
    }
    if (newShapes) {
        SetExtent(m_lasting, c);
        m_outlineKept = false;
        // A row of blocks, or a square with lines over it: every rectangle
        // has the same top and bottom and every shape ends on the same row,
        // so the rows where their row changes are known at once.
        m_aligned = {true, false, 0, 0, m_lasting.front().shape.y1};
        for (const Active& a : m_lasting) {
            const Shape& s = a.shape;
            if (s.y1 != m_aligned.end)
                m_aligned.holds = false;
            if (s.pen == s.brush)
                continue;
            if (!m_aligned.rectangles) {
                m_aligned = {m_aligned.holds, true, s.top, s.bottom, m_aligned.end};
            } else if (s.top != m_aligned.top || s.bottom != m_aligned.bottom) {
                m_aligned.holds = false;
            }
        }
    }

    int recompose = INT_MAX;
    bool outline = false;
    if (m_aligned.holds) {
        recompose = m_aligned.end;
        if (m_aligned.rectangles) {
            recompose = NextKindChange(m_aligned.top, m_aligned.bottom, y, recompose);
            outline = y == m_aligned.top || y == m_aligned.bottom - 1;
        }
    } else {
        for (const Active& a : m_lasting) {
            const Shape& s = a.shape;
            recompose = std::min(recompose, s.y1);
            if (s.pen != s.brush)
                recompose = NextKindChange(s.top, s.bottom, y, recompose);
        }
    }

    // A row of blocks has the same outline row at its top and its bottom.
    if (outline && m_outlineKept) {
        std::swap(m_base, m_outline);
        m_outlineKept = false;
        return recompose;
    }
    for (const Active& a : m_lasting)
        PaintRow(a.shape, y, c);
    if (outline) {
        m_outline = m_base;
        m_outlineKept = true;
    }
    return recompose;
}

void HeldShapes::ComposeRow(int y)
{
    Composition& c = m_row;
    const Composition& base = m_base;
    if (m_lasting.empty() || m_oneRow.front().index < m_lasting.back().index) {
        // No base, or a line drawn before a lasting shape and partly under
        // it: the whole row in drawing order.
        m_merged.clear();
        std::merge(m_lasting.begin(), m_lasting.end(), m_oneRow.begin(), m_oneRow.end(),
                   std::back_inserter(m_merged), InDrawingOrder);
        SetExtent(m_merged, c);
        for (const Active& a : m_merged)
            PaintRow(a.shape, y, c);
        return;
    }

    // The base with the row's lines over it.
    c.x0 = base.x0;
    c.x1 = base.x1;
    m_covered.clear();
    Cover(m_oneRow, c);
    std::memcpy(c.pixels.data() + (base.x0 - c.x0), base.pixels.data(),
                size_t(base.x1 - base.x0) * sizeof(quint32));
    for (const Active& a : m_oneRow)
        PaintRow(a.shape, y, c);
    // Open: the base's gaps, and what the lines add on either side of it.
    m_open.clear();
    if (c.x0 < base.x0)
        m_open.emplace_back(c.x0, base.x0);
    for (const auto& [at, count] : base.gaps)
        m_open.emplace_back(base.x0 + at, base.x0 + at + count);
    if (base.x1 < c.x1)
        m_open.emplace_back(base.x1, c.x1);
    SortByLeftEnd(m_covered);
    c.gaps.clear();
    FindGaps(m_open, m_covered, c.x0, c.gaps);
}

void HeldShapes::Cover(const std::vector<Active>& shapes, Composition& c)
{
    for (const Active& a : shapes) {
        c.x0 = std::min(c.x0, a.shape.x0);
        c.x1 = std::max(c.x1, a.shape.x1);
        m_covered.emplace_back(a.shape.x0, a.shape.x1);
    }
}

void HeldShapes::SetExtent(const std::vector<Active>& shapes, Composition& c)
{
    c.x0 = INT_MAX;
    c.x1 = INT_MIN;
    m_covered.clear();
    Cover(shapes, c);
    SortByLeftEnd(m_covered);
    const Interval extent(c.x0, c.x1);
    c.gaps.clear();
    FindGaps({&extent, 1}, m_covered, c.x0, c.gaps);
}

void HeldShapes::Write(quint32* row, int y, Composition& composition)
{
    quint32* const image = row + composition.x0;
    quint32* const target = composition.pixels.data();
    for (const auto& [at, count] : composition.gaps) {
        if (count == 1)
            target[at] = image[at];
        else
            std::memcpy(target + at, image + at, size_t(count) * sizeof *image);
    }
    const int n = composition.x1 - composition.x0;
    if (std::memcmp(image, target, size_t(n) * sizeof *image) == 0)
        return;
    const int first = FirstDiffering(image, target, n);
    const int last = LastDiffering(image, target, first, n);
    std::memcpy(image + first, target + first, size_t(last + 1 - first) * sizeof *image);
    m_changed |= QRect(composition.x0 + first, y, last + 1 - first, 1);
}

} // namespace fw::raster
