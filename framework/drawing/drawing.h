#pragma once

// Drawing contexts on a surface's canvas (framework/drawing/canvas.h), which
// gives the pixel rules: a context keeps the current pen, brush and point,
// and asks the canvas to draw with them. A view is such a surface.
//
// Coordinates are logical pixels of the view's client area. A context
// starts with a black solid pen of width 1 and a white brush, at current
// point (0, 0). Pens and brushes are solid and 1 pixel wide. A context only
// borrows the pen and brush selected into it; they must outlive their
// selection (or the context).

#include <QPoint>
#include <QRgb>

namespace fw {

class Canvas;

// What a context draws on: a canvas, and a way to put on the screen at once
// whatever of it the screen does not show yet.
class DrawingSurface {
public:
    virtual Canvas& GetCanvas() = 0;
    virtual void Flush() = 0;

protected:
    ~DrawingSurface() = default;
};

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


protected:
    explicit DC(DrawingSurface* surface) : m_pSurface(surface) {}

    DrawingSurface* m_pSurface;

private:
    Pen m_defaultPen;
    Brush m_defaultBrush;
    const Pen* m_pPen = &m_defaultPen;
    const Brush* m_pBrush = &m_defaultBrush;
    QPoint m_current;
};

// A context for the surface (a view's client area), to be had at any
// moment. Outside a paint request, whatever it drew is on the screen when it
// is destroyed (the view repaints synchronously the pixels it changed);
// inside one, the paint shows it at its end.
class ClientDC : public DC {
public:
    explicit ClientDC(DrawingSurface* surface);
    ~ClientDC() override;
};

// The context a paint request hands to OnDraw.
class PaintDC : public DC {
public:
    explicit PaintDC(DrawingSurface* surface);
};

} // namespace fw
