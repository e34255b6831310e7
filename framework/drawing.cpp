#include "framework/drawing.h"

#include "framework/view.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace fw {

namespace {

// The image always holds opaque RGB32 pixels; the alpha byte must be 0xff.
quint32 Pixel(QRgb colour)
{
    return colour | 0xff000000u;
}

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

// True when any of the n pixels from p is not `colour`. Drawing skips the
// spans that already hold their colour, so a context knows which pixels it
// really changed and the screen gets only those. Short spans (a block's are
// 19 pixels) are compared in one go; long ones stop at the first 16 pixels
// that differ.
[[gnu::always_inline]] inline bool Differs(const quint32* p, qsizetype n, quint32 colour)
{
    if (n < 4) {
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i] != colour)
                return true;
        }
        return false;
    }
    const Quad quad = {colour, colour, colour, colour};
    const quint32* const end = p + n;
    for (; end - p >= 16; p += 16) {
        const Quad diff = (Load(p) ^ quad) | (Load(p + 4) ^ quad) | (Load(p + 8) ^ quad)
                          | (Load(p + 12) ^ quad);
        if (AnyBits(diff))
            return true;
    }
    Quad diff = Load(end - 4) ^ quad;
    for (; end - p >= 4; p += 4)
        diff |= Load(p) ^ quad;
    return AnyBits(diff);
}

// Fills n pixels from p with 16-byte stores (the compiler does not vectorise
// a plain loop at the optimisation level we build with). Long spans align
// their stores first, since a store that straddles a cache line costs two;
// spans of blocks are short, so the tail is one overlapping store rather
// than a scalar loop.
[[gnu::always_inline]] inline void FillPixels(quint32* p, qsizetype n, quint32 colour)
{
    if (n < 4) {
        for (qsizetype i = 0; i < n; ++i)
            p[i] = colour;
        return;
    }
    const Quad quad = {colour, colour, colour, colour};
    quint32* const end = p + n;
    if (n >= 32) {
        std::memcpy(p, &quad, sizeof quad);
        p = reinterpret_cast<quint32*>((reinterpret_cast<quintptr>(p) + 16) & ~quintptr(15));
        for (; end - p >= 16; p += 16) {
            Quad* q = reinterpret_cast<Quad*>(p);
            q[0] = quad;
            q[1] = quad;
            q[2] = quad;
            q[3] = quad;
        }
    }
    for (; end - p >= 8; p += 8) {
        std::memcpy(p, &quad, sizeof quad);
        std::memcpy(p + 4, &quad, sizeof quad);
    }
    if (end - p >= 4)
        std::memcpy(p, &quad, sizeof quad);
    std::memcpy(end - 4, &quad, sizeof quad);
}

// Fills the span unless it holds `colour` already; true when it wrote.
[[gnu::always_inline]] inline bool FillChanged(quint32* p, qsizetype n, quint32 colour)
{
    if (!Differs(p, n, colour))
        return false;
    FillPixels(p, n, colour);
    return true;
}

// Sets one pixel unless it holds `colour` already; true when it wrote.
[[gnu::always_inline]] inline bool SetChanged(quint32* p, quint32 colour)
{
    if (*p == colour)
        return false;
    *p = colour;
    return true;
}

// The rows of a rectangle's inside between its outline rows, compared with
// the row they would hold (`inside`, the K quads at pixel offsets 0, 4, ...
// and n - 4 of a span of n pixels, 4 * (K - 1) < n <= 4 * K). Unrolled for
// each K, so a small rectangle (a block is 19 pixels wide) costs a few
// instructions a row.
template <int K>
bool InsideDiffers(const uchar* bits, qsizetype stride, int x0, int n, int y0, int y1,
                   const Quad* inside)
{
    constexpr int kAhead = 6;
    Quad t[K];
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k)
        t[k] = inside[k];
    Quad diff = {};
    for (int y = y0; y < y1; ++y) {
        const auto* line = reinterpret_cast<const quint32*>(bits + y * stride) + x0;
        // Rows are a line's width apart, too far for the hardware to fetch
        // ahead: ask for the row some rows down (past the rectangle too,
        // where a board's next block lies). Only a hint: it never faults.
        const quintptr ahead = reinterpret_cast<quintptr>(line) + quintptr(kAhead * stride);
        __builtin_prefetch(reinterpret_cast<const void*>(ahead));
        __builtin_prefetch(reinterpret_cast<const void*>(ahead + quintptr(n - 1) * 4));
#pragma GCC unroll 16
        for (int k = 0; k < K - 1; ++k)
            diff |= Load(line + 4 * k) ^ t[k];
        diff |= Load(line + n - 4) ^ t[K - 1];
        // Stop early after the first row and then every eighth: a rectangle
        // drawn over another picture differs at once.
        if (((y - y0) & 7) == 0 && AnyBits(diff))
            return true;
    }
    return AnyBits(diff);
}

template <int... K>
bool InsideDiffersFor(std::integer_sequence<int, K...>, int quads, const uchar* bits,
                      qsizetype stride, int x0, int n, int y0, int y1, const Quad* inside)
{
    bool differs = false;
    ((quads == K + 1 ? (differs = InsideDiffers<K + 1>(bits, stride, x0, n, y0, y1, inside), 0)
                     : 0),
     ...);
    return differs;
}

// True when the rectangle's clipped pixels x0 <= x < x1, y0 <= y < y1 are not
// all as Rectangle(left, top, right, bottom) would paint them.
bool RectangleDiffers(const uchar* bits, qsizetype stride, int x0, int x1, int y0, int y1,
                      int left, int top, int right, int bottom, quint32 pen, quint32 brush)
{
    const int n = x1 - x0;
    const auto outlineDiffers = [&] {
        for (const int y : {top, bottom - 1}) {
            if (y >= y0 && y < y1
                && Differs(reinterpret_cast<const quint32*>(bits + y * stride) + x0, n, pen))
                return true;
        }
        return false;
    };
    // Every rectangle at least 3 wide has inside rows; narrower ones are
    // all outline.
    const int inTop = std::max(top + 1, y0);
    const int inBottom = std::min(bottom - 1, y1);
    if (inTop >= inBottom)
        return outlineDiffers();

    // The first inside row goes first: a rectangle drawn over another
    // picture, or in another brush over its own outline, differs there, and
    // every row read before the first difference is a wait for memory.
    constexpr int kMaxQuads = 16;
    if (n >= 4 && n <= 4 * kMaxQuads) {
        // The brush everywhere but on the left and right edges, where they
        // lie inside the clip.
        const int quads = (n + 3) / 4;
        Quad inside[kMaxQuads];
        for (int k = 0; k < quads; ++k) {
            const int first = k < quads - 1 ? 4 * k : n - 4;
            inside[k] = Quad{brush, brush, brush, brush};
            for (const int x : {left, right - 1}) {
                const int lane = x - x0 - first;
                if (lane >= 0 && lane < 4)
                    inside[k][lane] = pen;
            }
        }
        const auto rows = [&](int from, int to) {
            return InsideDiffersFor(std::make_integer_sequence<int, kMaxQuads>(), quads, bits,
                                    stride, x0, n, from, to, inside);
        };
        return rows(inTop, inTop + 1) || outlineDiffers() || rows(inTop + 1, inBottom);
    }
    const int in0 = std::max(left + 1, x0);
    const int in1 = std::min(right - 1, x1);
    const auto rows = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const auto* line = reinterpret_cast<const quint32*>(bits + y * stride);
            for (const int x : {left, right - 1}) {
                if (x >= x0 && x < x1 && line[x] != pen)
                    return true;
            }
            if (in0 < in1 && Differs(line + in0, in1 - in0, brush))
                return true;
        }
        return false;
    };
    return rows(inTop, inTop + 1) || outlineDiffers() || rows(inTop + 1, inBottom);
}

} // namespace

bool Pen::CreatePen(int style, int width, QRgb colour)
{
    if (style != PS_SOLID || width < 0 || width > 1)
        return false;
    m_colour = colour;
    return true;
}

bool Brush::CreateSolidBrush(QRgb colour)
{
    m_colour = colour;
    return true;
}

DC::DC(View* view) : m_pView(view) {}

DC::~DC() = default;

const Pen* DC::SelectObject(const Pen* pen)
{
    const Pen* old = m_pPen;
    m_pPen = pen != nullptr ? pen : &m_defaultPen;
    return old;
}

const Brush* DC::SelectObject(const Brush* brush)
{
    const Brush* old = m_pBrush;
    m_pBrush = brush != nullptr ? brush : &m_defaultBrush;
    return old;
}

QRect DC::Dirty() const
{
    if (m_dirtyRight <= m_dirtyLeft || m_dirtyBottom <= m_dirtyTop)
        return {};
    return QRect(QPoint(m_dirtyLeft, m_dirtyTop), QPoint(m_dirtyRight - 1, m_dirtyBottom - 1));
}

void DC::Rectangle(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);

    QImage& image = m_pView->BackingImage();
    // The covered pixels, clipped: x0 <= x < x1, y0 <= y < y1.
    const int x0 = std::max(left, 0);
    const int x1 = std::min(right, image.width());
    const int y0 = std::max(top, 0);
    const int y1 = std::min(bottom, image.height());
    if (x0 >= x1 || y0 >= y1)
        return;

    const quint32 pen = Pixel(m_pPen->Colour());
    const quint32 brush = Pixel(m_pBrush->Colour());
    // The base once per rectangle, not per span.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // The inside, clipped; empty when the rectangle is at most 2 wide.
    const int in0 = std::max(left + 1, x0);
    const int in1 = std::min(right - 1, x1);
    const bool leftEdge = left >= x0;
    const bool rightEdge = right - 1 < x1;

    // Most rectangles of a redraw land on the very picture they would
    // draw (a board redrawn to place one block): find that out first in a
    // pass that only reads.
    if (!RectangleDiffers(bits, stride, x0, x1, y0, y1, left, top, right, bottom, pen, brush))
        return;

    // Something differs: paint the whole rectangle. Comparing row by row
    // would narrow the changed area only within this one rectangle, and
    // reading every row before writing it costs more than the writing.
    Touch(x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y) {
        auto* line = reinterpret_cast<quint32*>(bits + y * stride);
        if (y == top || y == bottom - 1 || in0 >= in1) {
            FillPixels(line + x0, x1 - x0, pen);
            continue;
        }
        if (leftEdge)
            line[left] = pen;
        FillPixels(line + in0, in1 - in0, brush);
        if (rightEdge)
            line[right - 1] = pen;
    }
}

void DC::MoveTo(int x, int y)
{
    m_current = QPoint(x, y);
}

void DC::LineTo(int x, int y)
{
    const QPoint from = m_current;
    m_current = QPoint(x, y);
    if (from == m_current)
        return;

    QImage& image = m_pView->BackingImage();
    const int width = image.width();
    const int height = image.height();
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const quint32 pen = Pixel(m_pPen->Colour());

    if (from.y() == y) {
        // Horizontal: from the start up to, not including, the end.
        if (y < 0 || y >= height)
            return;
        const int a = from.x() < x ? from.x() : x + 1;
        const int b = from.x() < x ? x : from.x() + 1;
        const int x0 = std::max(a, 0);
        const int x1 = std::min(b, width);
        if (x0 < x1 && FillChanged(reinterpret_cast<quint32*>(bits + y * stride) + x0, x1 - x0, pen))
            Touch(x0, y, x1, y + 1);
        return;
    }
    if (from.x() == x) {
        if (x < 0 || x >= width)
            return;
        const int a = from.y() < y ? from.y() : y + 1;
        const int b = from.y() < y ? y : from.y() + 1;
        const int y0 = std::max(a, 0);
        const int y1 = std::min(b, height);
        if (y0 < y1) {
            // Every pixel is on its own cache line, a line's width apart:
            // the hardware does not fetch that far ahead, so ask for the
            // lines some rows ahead and let the fetches overlap.
            constexpr int ahead = 16;
            int first = y1;
            int last = y0 - 1;
            for (int row = y0; row < y1; ++row) {
                if (row + ahead < y1)
                    __builtin_prefetch(bits + (row + ahead) * stride + x * 4, 1);
                if (SetChanged(reinterpret_cast<quint32*>(bits + row * stride) + x, pen)) {
                    first = row < first ? row : first;
                    last = row;
                }
            }
            if (first <= last)
                Touch(x, first, x + 1, last + 1);
        }
        return;
    }

    // Any other direction: Bresenham's steps from the start, in 64-bit
    // arithmetic so that far-off points cannot overflow.
    std::int64_t cx = from.x();
    std::int64_t cy = from.y();
    const std::int64_t ex = x;
    const std::int64_t ey = y;
    const std::int64_t dx = ex > cx ? ex - cx : cx - ex;
    const std::int64_t dy = -(ey > cy ? ey - cy : cy - ey);
    const int sx = cx < ex ? 1 : -1;
    const int sy = cy < ey ? 1 : -1;
    std::int64_t err = dx + dy;
    while (cx != ex || cy != ey) {
        if (cx >= 0 && cx < width && cy >= 0 && cy < height
            && SetChanged(reinterpret_cast<quint32*>(bits + cy * stride) + cx, pen))
            Touch(int(cx), int(cy), int(cx) + 1, int(cy) + 1);
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cy += sy;
        }
    }
}

ClientDC::ClientDC(View* view) : DC(view) {}

ClientDC::~ClientDC()
{
    if (!Dirty().isEmpty())
        m_pView->Flush(Dirty());
}

PaintDC::PaintDC(View* view) : DC(view) {}

} // namespace fw
