#pragma once

// Drawing contexts on a view's backing image, with the pixel rules that the
// program's pictures are specified in:
//
// - Rectangle(l, t, r, b) covers the pixels l <= x < r, t <= y < b; its
//   outermost ring takes the current pen's colour, the inside the current
//   brush.
// - LineTo(x, y) draws from the current point and stops one pixel short of
//   (x, y); the end point becomes the current point.
//
// A context starts with a black solid pen of width 1 and a white brush, at
// current point (0, 0). Pens and brushes are solid and 1 pixel wide.

#include <QPoint>
#include <QRgb>

namespace fw {

class View;

constexpr QRgb RGB(int r, int g, int b)
{
    return qRgb(r, g, b);
}

constexpr int PS_SOLID = 0;

class Pen {
public:
    Pen() = default;
    Pen(int style, int width, QRgb colour) { CreatePen(style, width, colour); }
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

    // Make a pen or brush current; returns the one that was.
    const Pen* SelectObject(const Pen* pen);
    const Brush* SelectObject(const Brush* brush);

    void Rectangle(int left, int top, int right, int bottom);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

protected:
    explicit DC(View* view);
    View* m_pView;

private:
    Pen m_defaultPen;
    Brush m_defaultBrush;
    const Pen* m_pPen = &m_defaultPen;
    const Brush* m_pBrush = &m_defaultBrush;
    QPoint m_current;
};

// A context for the view's client area, to be had at any moment. Whatever
// it drew is on the screen when it is destroyed.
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
