#include "framework/drawing/canvas.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace fw {

namespace {

constexpr int kTableSize = 256;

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

template <typename Pixel>
const Pixel* Row(const QImage& image, int y)
{
    return reinterpret_cast<const Pixel*>(image.constScanLine(y));
}

template <typename Pixel>
Pixel* Row(QImage& image, int y)
{
    return reinterpret_cast<Pixel*>(image.scanLine(y));
}

} // namespace

void Canvas::Resize(QSize size, QRgb colour)
{
    m_image = QImage(size, QImage::Format_Indexed8);
    m_wide = false;
    Erase(colour);
}

void Canvas::Erase(QRgb colour)
{
    // The image holds opaque pixels only: the alpha byte must be 0xff.
    const QRgb opaque = colour | 0xff000000u;
    if (m_wide) {
        // A new picture starts with one colour again.
        m_image = QImage(m_image.size(), QImage::Format_Indexed8);
        m_wide = false;
    }
    m_image.setColorTable({opaque});
    m_image.fill(0u);
    m_kept.clear();
    m_runs.clear();
    SetUnshown(QRegion(m_image.rect()));
}

quint32 Canvas::Value(QRgb colour)
{
    const QRgb opaque = colour | 0xff000000u;
    if (m_wide)
        return opaque;
    const int count = m_image.colorCount();
    for (int i = 0; i < count; ++i) {
        if (m_image.color(i) == opaque)
            return quint32(i);
    }
    if (count < kTableSize) {
        m_image.setColorCount(count + 1);
        m_image.setColor(count, opaque);
        return quint32(count);
    }
    // Too many colours for a table: 32 bits from now on, what is kept as
    // well.
    const QList<QRgb> table = m_image.colorTable();
    m_image = m_image.convertToFormat(QImage::Format_RGB32);
    m_wide = true;
    for (Run& run : m_runs)
        run.value = table[int(run.value)];
    return opaque;
}

void Canvas::Rectangle(int left, int top, int right, int bottom, QRgb pen, QRgb brush)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const QSize size = m_image.size();
    const QRect whole = Clip(left, top, right, bottom, size);
    const QRect inside = Clip(std::int64_t(left) + 1, std::int64_t(top) + 1,
                              std::int64_t(right) - 1, std::int64_t(bottom) - 1, size);
    if (inside.isEmpty()) {
        // Two pixels wide or high, or only its ring in the image: all ring.
        Fill(whole, pen);
        return;
    }
    // The ring in the pen's colour as the strips of it in the image (the
    // inside is the whole shrunk by one where an edge is in the image), the
    // inside in the brush's: each pixel painted once, so that a rectangle
    // drawn again in its own colours paints nothing.
    Fill(QRect(QPoint(whole.left(), whole.top()), QPoint(whole.right(), inside.top() - 1)), pen);
    Fill(QRect(QPoint(whole.left(), inside.bottom() + 1), QPoint(whole.right(), whole.bottom())), pen);
    Fill(QRect(QPoint(whole.left(), inside.top()), QPoint(inside.left() - 1, inside.bottom())), pen);
    Fill(QRect(QPoint(inside.right() + 1, inside.top()), QPoint(whole.right(), inside.bottom())), pen);
    Fill(inside, brush);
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

    // Slanted: Bresenham's steps from the start point. 64-bit arithmetic,
    // so that far-off points cannot overflow.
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
    const QRect inside = m_image.rect();
    while (cx != ex || cy != ey) {
        if (cx >= 0 && cx <= inside.right() && cy >= 0 && cy <= inside.bottom())
            points.emplace_back(int(cx), int(cy));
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
    const quint32 value = Value(colour);
    if (m_wide)
        PointsAs<quint32>(points, value);
    else
        PointsAs<uchar>(points, value);
}

QImage Canvas::Image() const
{
    return m_wide ? m_image : m_image.convertToFormat(QImage::Format_RGB32);
}

void Canvas::Draw(QPainter& painter, QPoint at, const QRect& source) const
{
    const QRect area = source & m_image.rect();
    if (area.isEmpty())
        return;
    if (m_wide) {
        painter.drawImage(at + (area.topLeft() - source.topLeft()), m_image, area);
        return;
    }
    // A painter turns palette pixels into the screen's through its generic
    // path, several times slower than copying 32-bit ones (and for a large
    // image in threads of its own): so the pixels are looked up here, a
    // strip of rows at a time, and the painter only copies them.
    constexpr int kStripRows = 32;
    QImage strip(area.width(), std::min(kStripRows, area.height()), QImage::Format_RGB32);
    const QList<QRgb> colours = m_image.colorTable();
    const QRgb* const lookup = colours.constData();
    // Strips meet where the painter's rows are multiples of 32, wherever the
    // area starts: at a scale factor of quarters those edges fall on whole
    // device pixels, so strips meet as one image's rows would.
    const int offset = at.y() - source.top();
    for (int top = area.top(); top <= area.bottom();) {
        const int row = top + offset;
        const int edge = (row >= 0 ? row / kStripRows + 1 : -((-row - 1) / kStripRows)) * kStripRows;
        const int next = std::min(edge - offset, area.bottom() + 1);
        const int rows = next - top;
        for (int r = 0; r < rows; ++r) {
            const uchar* from = m_image.constScanLine(top + r) + area.left();
            auto* to = reinterpret_cast<QRgb*>(strip.scanLine(r));
            for (int x = 0; x < area.width(); ++x)
                to[x] = lookup[from[x]];
        }
        painter.drawImage(at + QPoint(area.left() - source.left(), top - source.top()), strip,
                          QRect(0, 0, area.width(), rows));
        top = next;
    }
}

const QRegion& Canvas::Unshown()
{
    Compare();
    return m_unshown;
}

void Canvas::Shown(const QRegion& region)
{
    Compare();
    SetUnshown(m_unshown - region);
}

void Canvas::SetUnshown(QRegion region)
{
    m_unshown = std::move(region);
    m_allUnshown = m_unshown == QRegion(m_image.rect());
}

void Canvas::Fill(const QRect& rect, QRgb colour)
{
    if (rect.isEmpty())
        return;
    const quint32 value = Value(colour);
    if (m_wide)
        FillAs<quint32>(rect, value);
    else
        FillAs<uchar>(rect, value);
}

template <typename Pixel>
void Canvas::FillAs(const QRect& rect, quint32 value)
{
    // The bounds of the pixels not in the colour yet: a shape drawn again
    // over itself finds none and paints nothing. Rows are compared with a
    // run of the colour a chunk at a time, which memcmp does fast.
    const Pixel pixel = Pixel(value);
    constexpr int kChunk = 256;
    Pixel run[kChunk];
    std::fill_n(run, kChunk, pixel);
    const int width = rect.width();
    const uchar* const bits = std::as_const(m_image).constBits();
    const qsizetype stride = m_image.bytesPerLine();
    const auto rowAt = [&](int y) { return reinterpret_cast<const Pixel*>(bits + y * stride) + rect.left(); };
    int top = -1;
    int bottom = -1;
    int first = width;
    int last = -1;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const Pixel* row = rowAt(y);
        int x = 0;
        // Thin columns (a vertical line) pixel by pixel.
        while (width < 16 && x < width && row[x] == pixel)
            ++x;
        while (width >= 16 && x < width) {
            const int n = std::min(kChunk, width - x);
            if (std::memcmp(row + x, run, std::size_t(n) * sizeof(Pixel)) != 0)
                break;
            x += n;
        }
        if (x == width)
            continue;
        while (row[x] == pixel)
            ++x;
        first = std::min(first, x);
        int end = width - 1;
        while (row[end] == pixel)
            --end;
        last = std::max(last, end);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top < 0)
        return;
    const QRect changed(rect.left() + first, top, last + 1 - first, bottom + 1 - top);
    const bool keep = !m_allUnshown;
    if (keep)
        m_kept.push_back({changed, m_runs.size()});
    uchar* const target = m_image.bits();
    for (int y = changed.top(); y <= changed.bottom(); ++y) {
        Pixel* row = reinterpret_cast<Pixel*>(target + y * stride) + changed.left();
        const int n = changed.width();
        // What the row was, as runs of one value.
        for (int x = 0; keep && x < n;) {
            int end = x + 1;
            while (end < n && row[end] == row[x])
                ++end;
            m_runs.push_back({end - x, row[x]});
            x = end;
        }
        std::fill_n(row, n, pixel);
    }
}

template <typename Pixel>
void Canvas::PointsAs(const std::vector<QPoint>& points, quint32 value)
{
    // Only the points not in the line's colour yet are painted.
    const Pixel pixel = Pixel(value);
    for (const QPoint& point : points) {
        Pixel& at = Row<Pixel>(m_image, point.y())[point.x()];
        if (at == pixel)
            continue;
        if (!m_allUnshown) {
            m_kept.push_back({QRect(point, QSize(1, 1)), m_runs.size()});
            m_runs.push_back({1, at});
        }
        at = pixel;
    }
}

void Canvas::Compare()
{
    if (m_wide)
        CompareAs<quint32>();
    else
        CompareAs<uchar>();
}

template <typename Pixel>
void Canvas::CompareAs()
{
    // The bounds of the pixels that are not what they were.
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    // Where areas overlap, only the first one kept says what a pixel was.
    QRegion seen;
    for (const Kept& kept : m_kept) {
        const QRect area = kept.rect;
        const Run* run = m_runs.data() + kept.firstRun;
        const bool overlaps = seen.intersects(area);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const Pixel* row = Row<Pixel>(std::as_const(m_image), y);
            const QRegion fresh = overlaps ? QRegion(area.left(), y, area.width(), 1) - seen : QRegion();
            const auto compare = [&](int from, int to, quint32 was) {
                for (int x = from; x <= to; ++x) {
                    if (row[x] != Pixel(was)) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            };
            for (int x = area.left(); x <= area.right(); x += run->length, ++run) {
                const int end = x + run->length - 1;
                if (!overlaps) {
                    compare(x, end, run->value);
                    continue;
                }
                for (const QRect& part : fresh)
                    compare(std::max(x, part.left()), std::min(end, part.right()), run->value);
            }
        }
        seen += area;
    }
    m_kept.clear();
    m_runs.clear();
    if (left <= right)
        SetUnshown(m_unshown + QRect(QPoint(left, top), QPoint(right, bottom)));
}

} // namespace fw
