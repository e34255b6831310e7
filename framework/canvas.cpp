#include "framework/canvas.h"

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

// At most this many shapes are held at a time, so drawing without end does
// not hold the drawing without end.
constexpr size_t kMaxHeld = 8192;

} // namespace

void Canvas::Resize(QSize size, QRgb colour)
{
    Settle();
    m_image = QImage(size, QImage::Format_RGB32);
    m_size = m_image.size();
    m_image.fill(Pixel(colour));
    m_unshown = QRegion(m_image.rect());
}

void Canvas::Erase(QRgb colour)
{
    // Whatever is held would be painted over.
    m_held.clear();
    m_image.fill(Pixel(colour));
    m_unshown = QRegion(m_image.rect());
}

void Canvas::Rectangle(int left, int top, int right, int bottom, QRgb pen, QRgb brush)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const int x0 = std::max(left, 0);
    const int x1 = std::min(right, m_size.width());
    const int y0 = std::max(top, 0);
    const int y1 = std::min(bottom, m_size.height());
    if (x0 < x1 && y0 < y1)
        Hold({left, top, right, bottom, x0, x1, y0, y1, Pixel(pen), Pixel(brush)});
}

void Canvas::Line(QPoint from, QPoint to, QRgb colour)
{
    if (from == to)
        return;
    const quint32 pen = Pixel(colour);
    if (from.x() == to.x() || from.y() == to.y()) {
        // Horizontal or vertical: held as a rectangle one pixel thin, all in
        // the pen's colour, from the start up to, not including, the end.
        const auto covered = [](int start, int end) {
            return start == end  ? std::pair<qint64, qint64>(start, qint64(start) + 1)
                   : start < end ? std::pair<qint64, qint64>(start, end)
                                 : std::pair<qint64, qint64>(qint64(end) + 1, qint64(start) + 1);
        };
        const auto [left, right] = covered(from.x(), to.x());
        const auto [top, bottom] = covered(from.y(), to.y());
        const int x0 = int(std::max<qint64>(left, 0));
        const int x1 = int(std::min<qint64>(right, m_size.width()));
        const int y0 = int(std::max<qint64>(top, 0));
        const int y1 = int(std::min<qint64>(bottom, m_size.height()));
        if (x0 < x1 && y0 < y1)
            Hold({x0, y0, x1, y1, x0, x1, y0, y1, pen, pen});
        return;
    }

    // What is held goes first: a slanted line is drawn over it.
    Settle();
    const int width = m_image.width();
    const int height = m_image.height();
    uchar* const bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();

    // Bresenham's steps from the start, in 64-bit arithmetic so that far-off
    // points cannot overflow.
    std::int64_t cx = from.x();
    std::int64_t cy = from.y();
    const std::int64_t ex = to.x();
    const std::int64_t ey = to.y();
    const std::int64_t dx = ex > cx ? ex - cx : cx - ex;
    const std::int64_t dy = -(ey > cy ? ey - cy : cy - ey);
    const int sx = cx < ex ? 1 : -1;
    const int sy = cy < ey ? 1 : -1;
    std::int64_t err = dx + dy;
    QRect changed;
    while (cx != ex || cy != ey) {
        if (cx >= 0 && cx < width && cy >= 0 && cy < height) {
            auto* const pixel = reinterpret_cast<quint32*>(bits + cy * stride) + cx;
            if (*pixel != pen) {
                *pixel = pen;
                changed |= QRect(int(cx), int(cy), 1, 1);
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
    m_unshown += changed;
}

const QImage& Canvas::Image()
{
    Settle();
    return m_image;
}

const QRegion& Canvas::Unshown()
{
    Settle();
    return m_unshown;
}

void Canvas::Hold(const raster::Shape& shape)
{
    if (m_held.size() == kMaxHeld)
        Settle();
    m_held.push_back(shape);
}

void Canvas::Settle()
{
    if (m_held.empty())
        return;
    m_unshown += m_writer.Write(m_held, m_image);
    m_held.clear();
}

} // namespace fw
