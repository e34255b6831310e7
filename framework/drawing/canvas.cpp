#include "framework/drawing/canvas.h"

#include <QColor>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace fw {

void Canvas::Resize(QSize size, QRgb colour)
{
    if (m_painter.isActive())
        m_painter.end();
    m_image = QImage(size, QImage::Format_RGB32);
    m_before = QImage(size, QImage::Format_RGB32);
    Erase(colour);
}

void Canvas::Erase(QRgb colour)
{
    if (m_painter.isActive())
        m_painter.end();
    // The image holds opaque pixels only: the alpha byte must be 0xff.
    m_image.fill(colour | 0xff000000u);
    m_before.fill(colour | 0xff000000u);
    m_touched = QRect();
    m_unshown = QRegion(m_image.rect());
}

namespace {

// The pixels left <= x < right, top <= y < bottom that lie in an image of
// `size`, in 64-bit arithmetic so that far-off edges cannot overflow.
QRect Clip(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, QSize size)
{
    const int x0 = int(std::max<std::int64_t>(left, 0));
    const int y0 = int(std::max<std::int64_t>(top, 0));
    const int x1 = int(std::min<std::int64_t>(right, size.width()));
    const int y1 = int(std::min<std::int64_t>(bottom, size.height()));
    return x0 < x1 && y0 < y1 ? QRect(x0, y0, x1 - x0, y1 - y0) : QRect();
}

} // namespace

void Canvas::Rectangle(int left, int top, int right, int bottom, QRgb pen, QRgb brush)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const QSize size = m_image.size();
    // The whole rectangle in the pen's colour, then the inside over it in
    // the brush's: a rectangle two pixels wide or high is all ring.
    Fill(Clip(left, top, right, bottom, size), pen);
    Fill(Clip(std::int64_t(left) + 1, std::int64_t(top) + 1, std::int64_t(right) - 1,
              std::int64_t(bottom) - 1, size),
         brush);
}

void Canvas::Line(QPoint from, QPoint to, QRgb colour)
{
    if (from == to)
        return;
    if (from.x() == to.x() || from.y() == to.y()) {
        // Horizontal or vertical: a rectangle one pixel thin from the start
        // up to, not including, the end.
        const auto covered = [](std::int64_t start, std::int64_t end) {
            return start == end  ? std::pair(start, start + 1)
                   : start < end ? std::pair(start, end)
                                 : std::pair(end + 1, start + 1);
        };
        const auto [left, right] = covered(from.x(), to.x());
        const auto [top, bottom] = covered(from.y(), to.y());
        Fill(Clip(left, top, right, bottom, m_image.size()), colour);
        return;
    }

    // Slanted: Bresenham's steps, which QPainter does not take (its lines
    // run through pixel centres and pick other pixels on most slopes, and
    // they include the end point), so the pixels are found here and only
    // put by the painter. 64-bit arithmetic, so that far-off points cannot
    // overflow.
    std::int64_t cx = from.x();
    std::int64_t cy = from.y();
    const std::int64_t ex = to.x();
    const std::int64_t ey = to.y();
    const std::int64_t dx = ex > cx ? ex - cx : cx - ex;
    const std::int64_t dy = -(ey > cy ? ey - cy : cy - ey);
    const int sx = cx < ex ? 1 : -1;
    const int sy = cy < ey ? 1 : -1;
    std::int64_t err = dx + dy;
    std::vector<QPoint> points;
    QRect bounds;
    const QRect inside = m_image.rect();
    while (cx != ex || cy != ey) {
        if (cx >= 0 && cx <= inside.right() && cy >= 0 && cy <= inside.bottom()) {
            points.emplace_back(int(cx), int(cy));
            bounds |= QRect(points.back(), QSize(1, 1));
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
    if (points.empty())
        return;
    QPainter& painter = Painter();
    painter.setPen(QPen(QColor(colour), 0));
    painter.drawPoints(points.data(), int(points.size()));
    m_touched |= bounds;
}

const QImage& Canvas::Image()
{
    // Nobody paints while the image is looked at, so whoever copies it
    // shares it.
    if (m_painter.isActive())
        m_painter.end();
    return m_image;
}

const QRegion& Canvas::Unshown()
{
    Compare();
    return m_unshown;
}

void Canvas::Shown(const QRegion& region)
{
    Compare();
    m_unshown -= region;
}

QPainter& Canvas::Painter()
{
    if (!m_painter.isActive()) {
        // No antialiasing (a new painter's default), and the shape's colour
        // replaces the pixel's.
        m_painter.begin(&m_image);
        m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    }
    return m_painter;
}

void Canvas::Fill(const QRect& rect, QRgb colour)
{
    if (rect.isEmpty())
        return;
    Painter().fillRect(rect, QColor(colour));
    m_touched |= rect;
}

void Canvas::Compare()
{
    const QRect area = m_touched;
    m_touched = QRect();
    QRect changed;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* now = reinterpret_cast<const quint32*>(m_image.constScanLine(y)) + area.left();
        auto* before = reinterpret_cast<quint32*>(m_before.scanLine(y)) + area.left();
        const int n = area.width();
        if (std::memcmp(now, before, size_t(n) * sizeof *now) == 0)
            continue;
        // The row differs somewhere, so both searches stop inside it.
        int first = 0;
        while (now[first] == before[first])
            ++first;
        int last = n - 1;
        while (now[last] == before[last])
            --last;
        std::memcpy(before + first, now + first, size_t(last + 1 - first) * sizeof *now);
        changed |= QRect(area.left() + first, y, last + 1 - first, 1);
    }
    m_unshown += changed;
}

} // namespace fw
