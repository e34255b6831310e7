#include "framework/drawing.h"

#include "framework/row_raster.h"
#include "framework/view.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace fw {

namespace {

// The image always holds opaque RGB32 pixels; the alpha byte must be 0xff.
quint32 Pixel(QRgb colour)
{
    return colour | 0xff000000u;
}

// At most this many shapes are held at a time, so a context that draws
// without end does not hold the drawing without end.
constexpr size_t kMaxHeld = 8192;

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

DC::~DC()
{
    Settle();
}

const Pen* DC::SelectObject(const Pen* pen)
{
    // May be the context's own initial pen, a pointer that dies with the context.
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
    const QSize size = m_pView->ImageSize();
    const int x0 = std::max(left, 0);
    const int x1 = std::min(right, size.width());
    const int y0 = std::max(top, 0);
    const int y1 = std::min(bottom, size.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    Hold({left, top, right, bottom, x0, x1, y0, y1, Pixel(m_pPen->Colour()),
          Pixel(m_pBrush->Colour())});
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

    const quint32 pen = Pixel(m_pPen->Colour());
    if (from.x() == x || from.y() == y) {
        // Horizontal or vertical: held as a rectangle one pixel thin, all in
        // the pen's colour, from the start up to, not including, the end.
        const QSize size = m_pView->ImageSize();
        const auto covered = [](int start, int end) {
            return start == end  ? std::pair<qint64, qint64>(start, qint64(start) + 1)
                   : start < end ? std::pair<qint64, qint64>(start, end)
                                 : std::pair<qint64, qint64>(qint64(end) + 1, qint64(start) + 1);
        };
        const auto [left, right] = covered(from.x(), x);
        const auto [top, bottom] = covered(from.y(), y);
        const int x0 = int(std::max<qint64>(left, 0));
        const int x1 = int(std::min<qint64>(right, size.width()));
        const int y0 = int(std::max<qint64>(top, 0));
        const int y1 = int(std::min<qint64>(bottom, size.height()));
        if (x0 < x1 && y0 < y1)
            Hold({x0, y0, x1, y1, x0, x1, y0, y1, pen, pen});
        return;
    }

    // What is held goes first: a slanted line is drawn over it.
    Settle();
    QImage& image = m_pView->SizedImage();
    const int width = image.width();
    const int height = image.height();
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();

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
            auto* const pixel = reinterpret_cast<quint32*>(bits + cy * stride) + cx;
            if (*pixel != pen) {
                *pixel = pen;
                Touch(int(cx), int(cy), int(cx) + 1, int(cy) + 1);
            }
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

void DC::Hold(const raster::Shape& shape)
{
    // One view's held drawing belongs to one context at a time; another
    // context's came first.
    if (m_pView->m_pHoldingDC != this && m_pView->m_pHoldingDC != nullptr)
        m_pView->m_pHoldingDC->Settle();
    if (m_pView->m_held.size() == kMaxHeld)
        Settle();
    m_pView->m_held.Add(shape);
    m_pView->m_pHoldingDC = this;
}

void DC::Settle()
{
    if (m_pView->m_pHoldingDC != this)
        return;
    m_pView->m_pHoldingDC = nullptr;
    // Into the image the shapes were clipped to, whatever the view's size
    // is by now.
    const QRect changed = m_pView->m_held.DrawInto(m_pView->m_backing);
    if (!changed.isEmpty())
        Touch(changed.left(), changed.top(), changed.right() + 1, changed.bottom() + 1);
}

ClientDC::ClientDC(View* view) : DC(view) {}

ClientDC::~ClientDC()
{
    Settle();
    if (!Dirty().isEmpty())
        m_pView->Flush(Dirty());
}

PaintDC::PaintDC(View* view) : DC(view) {}

} // namespace fw
