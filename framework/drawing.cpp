#include "framework/drawing.h"

#include "framework/view.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace fw {

namespace {

// The image always holds opaque RGB32 pixels; the alpha byte must be 0xff.
quint32 Pixel(QRgb colour)
{
    return colour | 0xff000000u;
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

void DC::FillSpan(int y, int x0, int x1, quint32 colour)
{
    QImage& image = m_pView->BackingImage();
    auto* line = reinterpret_cast<quint32*>(image.bits() + y * image.bytesPerLine());
    std::fill(line + x0, line + x1, colour);
}

void DC::Plot(int x, int y, quint32 colour)
{
    QImage& image = m_pView->BackingImage();
    reinterpret_cast<quint32*>(image.bits() + y * image.bytesPerLine())[x] = colour;
}

void DC::Rectangle(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (left == right || top == bottom)
        return;

    QImage& image = m_pView->BackingImage();
    const QRect clip = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & image.rect();
    if (clip.isEmpty())
        return;
    m_dirty |= clip;

    const quint32 pen = Pixel(m_pPen->Colour());
    const quint32 brush = Pixel(m_pBrush->Colour());
    // One pass over the image's bytes: fetch the base once, not per span.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int x0 = clip.left();
    const int x1 = clip.right() + 1;
    // The inside, clipped; empty when the rectangle is at most 2 wide.
    const int in0 = std::max(left + 1, x0);
    const int in1 = std::min(right - 1, x1);
    const bool leftEdge = left >= x0;
    const bool rightEdge = right - 1 < x1 && right - 1 != left;

    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        auto* line = reinterpret_cast<quint32*>(bits + y * stride);
        if (y == top || y == bottom - 1 || in0 >= in1) {
            std::fill(line + x0, line + x1, pen);
            continue;
        }
        if (leftEdge)
            line[left] = pen;
        std::fill(line + in0, line + in1, brush);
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

    const QRect bounds = m_pView->BackingImage().rect();
    const quint32 pen = Pixel(m_pPen->Colour());

    if (from.y() == y) {
        // Horizontal: from the start up to, not including, the end.
        if (y < bounds.top() || y > bounds.bottom())
            return;
        const int a = from.x() < x ? from.x() : x + 1;
        const int b = from.x() < x ? x : from.x() + 1;
        const int x0 = std::max(a, bounds.left());
        const int x1 = std::min(b, bounds.right() + 1);
        if (x0 < x1) {
            FillSpan(y, x0, x1, pen);
            m_dirty |= QRect(x0, y, x1 - x0, 1);
        }
        return;
    }
    if (from.x() == x) {
        if (x < bounds.left() || x > bounds.right())
            return;
        const int a = from.y() < y ? from.y() : y + 1;
        const int b = from.y() < y ? y : from.y() + 1;
        const int y0 = std::max(a, bounds.top());
        const int y1 = std::min(b, bounds.bottom() + 1);
        if (y0 < y1) {
            QImage& image = m_pView->BackingImage();
            uchar* const bits = image.bits();
            const qsizetype stride = image.bytesPerLine();
            for (int row = y0; row < y1; ++row)
                reinterpret_cast<quint32*>(bits + row * stride)[x] = pen;
            m_dirty |= QRect(x, y0, 1, y1 - y0);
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
    QRect drawn;
    while (cx != ex || cy != ey) {
        if (bounds.contains(int(cx), int(cy))) {
            Plot(int(cx), int(cy), pen);
            drawn |= QRect(int(cx), int(cy), 1, 1);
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
    m_dirty |= drawn;
}

ClientDC::ClientDC(View* view) : DC(view) {}

ClientDC::~ClientDC()
{
    if (!Dirty().isEmpty())
        m_pView->Flush(Dirty());
}

PaintDC::PaintDC(View* view) : DC(view) {}

} // namespace fw
