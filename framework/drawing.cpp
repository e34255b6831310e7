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

// Fills n pixels from p with 16-byte stores (the compiler does not vectorise
// a plain loop at the optimisation level we build with). Long spans align
// their stores first, since a store that straddles a cache line costs two;
// spans of blocks are short, so the tail is one overlapping store rather
// than a scalar loop.
inline void FillPixels(quint32* p, qsizetype n, quint32 colour)
{
    if (n < 4) {
        for (qsizetype i = 0; i < n; ++i)
            p[i] = colour;
        return;
    }
    using Quad = quint32 __attribute__((vector_size(16)));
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
    Touch(x0, y0, x1, y1);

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
        if (x0 < x1) {
            FillPixels(reinterpret_cast<quint32*>(bits + y * stride) + x0, x1 - x0, pen);
            Touch(x0, y, x1, y + 1);
        }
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
            for (int row = y0; row < y1; ++row) {
                if (row + ahead < y1)
                    __builtin_prefetch(bits + (row + ahead) * stride + x * 4, 1);
                reinterpret_cast<quint32*>(bits + row * stride)[x] = pen;
            }
            Touch(x, y0, x + 1, y1);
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
        if (cx >= 0 && cx < width && cy >= 0 && cy < height) {
            reinterpret_cast<quint32*>(bits + cy * stride)[cx] = pen;
            Touch(int(cx), int(cy), int(cx) + 1, int(cy) + 1);
        }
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
