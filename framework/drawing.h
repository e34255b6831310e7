#pragma once

// Drawing contexts on a view's backing image, with the pixel rules that the
// program's pictures are specified in:
//
// - Rectangle(l, t, r, b) covers the pixels l <= x < r, t <= y < b; its
//   outermost ring takes the current pen's colour, the inside the current
//   brush. Swapped edges are put in order first; an empty rectangle draws
//   nothing.
// - LineTo(x, y) draws from the current point and stops one pixel short of
//   (x, y); the end point becomes the current point. Any direction is drawn
//   with Bresenham's steps from the start point; horizontal, vertical and
//   45-degree lines are exactly the pixels between the two points.
//
// Coordinates are logical pixels of the view's client area, origin top left,
// y downwards; whatever falls outside the image is clipped. Pixels are
// written straight into the image: no antialiasing, no blending. A pixel
// that already holds its colour is left alone, so a context knows the area
// it really changed and shows only that: redrawing a full board to place one
// block puts one block's pixels on the screen.
//
// Rectangles and horizontal and vertical lines are held back and written a
// row at a time (framework/row_raster.h) when the context is released, when
// a slanted line comes, or when anyone asks the view for its image; what
// is in the image is always exactly what drawing them one by one gives.
//
// A context starts with a black solid pen of width 1 and a white brush, at
// current point (0, 0). Pens and brushes are solid and 1 pixel wide. A
// context only borrows the pen and brush selected into it; they must outlive
// their selection (or the context).

#include <QPoint>
#include <QRect>
#include <QRgb>

namespace fw {

class View;
namespace raster {
struct Shape;
}

constexpr QRgb RGB(int r, int g, int b)
{
    return qRgb(r, g, b);
}

constexpr int PS_SOLID = 0;

class Pen {
public:
    Pen() = default;
    Pen(int style, int width, QRgb colour) { CreatePen(style, width, colour); }
    // Only solid pens of width 0 or 1 (both draw one pixel) can be made;
    // anything else returns false and leaves the pen as it was.
    bool CreatePen(int style, int width, QRgb colour);
    QRgb Colour() const { return m_colour; }

private:
    QRgb m_colour = RGB(0, 0, 0);
};

class Brush {
public:
    Brush() = default;
    explicit Brush(QRgb colour) { CreateSolidBrush(colour); }
    bool CreateSolidBrush(QRgb colour);
    QRgb Colour() const { return m_colour; }

private:
    QRgb m_colour = RGB(255, 255, 255);
};

class DC {
public:
    virtual ~DC();
    DC(const DC&) = delete;
    DC& operator=(const DC&) = delete;

    // Make a pen or brush current; returns the one that was. nullptr puts
    // the context's initial one back.
    const Pen* SelectObject(const Pen* pen);
    const Brush* SelectObject(const Brush* brush);

    void Rectangle(int left, int top, int right, int bottom);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    QPoint GetCurrentPosition() const { return m_current; }

    // Writes what the context holds back into the image now.
    void Settle();

protected:
    explicit DC(View* view);
    // The bounds of the pixels changed so far, clipped to the image; pixels
    // drawn in the colour they already had do not count.
    QRect Dirty() const;

    View* m_pView;

private:
    void Hold(const raster::Shape& shape);

    // Grows the changed area by the pixels x0 <= x < x1, y0 <= y < y1.
    void Touch(int x0, int y0, int x1, int y1)
    {
        m_dirtyLeft = x0 < m_dirtyLeft ? x0 : m_dirtyLeft;
        m_dirtyTop = y0 < m_dirtyTop ? y0 : m_dirtyTop;
        m_dirtyRight = x1 > m_dirtyRight ? x1 : m_dirtyRight;
        m_dirtyBottom = y1 > m_dirtyBottom ? y1 : m_dirtyBottom;
    }

    Pen m_defaultPen;
    Brush m_defaultBrush;
    const Pen* m_pPen = &m_defaultPen;
    const Brush* m_pBrush = &m_defaultBrush;
    QPoint m_current;
    // Nothing drawn while right <= left.
    int m_dirtyLeft = 0x7fffffff;
    int m_dirtyTop = 0x7fffffff;
    int m_dirtyRight = -0x7fffffff;
    int m_dirtyBottom = -0x7fffffff;
};

// A context for the view's client area, to be had at any moment. Outside a
// paint request, whatever it drew is on the screen when it is destroyed
// (the view repaints synchronously); inside one, the paint shows it at its
// end.
class ClientDC : public DC {
public:
    explicit ClientDC(View* view);
    ~ClientDC() override;
};

// The context a paint request hands to OnDraw.
class PaintDC : public DC {
public:
    explicit PaintDC(View* view);
};

} // namespace fw
