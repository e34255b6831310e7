/*
 * Passes shapes to the surface's canvas in the selected pen's and brush's colours; only ClientDC
 * also flushes the surface, on destruction.
 */
#include "framework/drawing/drawing.h"

#include "framework/drawing/canvas.h"

namespace fw {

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

DC::~DC() = default;

const Pen* DC::SelectObject(const Pen* pen)
{
    const Pen* old = m_pPen;
    // Never null, so drawing dereferences it unchecked. The returned pen may be the context's own
    // default, which dies with it.
    m_pPen = pen != nullptr ? pen : &m_defaultPen;
    return old;
}

const Brush* DC::SelectObject(const Brush* brush)
{
    const Brush* old = m_pBrush;
    m_pBrush = brush != nullptr ? brush : &m_defaultBrush;
    return old;
}

void DC::Rectangle(int left, int top, int right, int bottom)
{
    m_pSurface->GetCanvas().Rectangle(left, top, right, bottom, m_pPen->Colour(), m_pBrush->Colour());
}

void DC::MoveTo(int x, int y)
{
    m_current = QPoint(x, y);
}

void DC::LineTo(int x, int y)
{
    // From (0, 0), LineTo(3, 0) paints x 0 to 2; the next line starts at the unpainted (3, 0).
    const QPoint from = m_current;
    m_current = QPoint(x, y);
    m_pSurface->GetCanvas().Line(from, m_current, m_pPen->Colour());
}

ClientDC::ClientDC(DrawingSurface* surface) : DC(surface) {}

ClientDC::~ClientDC()
{
    // The surface must still exist here.
    m_pSurface->Flush();
}

PaintDC::PaintDC(DrawingSurface* surface) : DC(surface) {}

} // namespace fw
