#pragma once

// A view: the client window of a frame that shows a document.
//
// The client area is the whole widget: its origin is the top left pixel the
// view can draw, and whatever edge the frame puts around the view lies
// outside it. The base PreCreateWindow asks for a sunken client edge
// (WS_EX_CLIENTEDGE), which the frame draws as a 2-pixel sunken panel around
// the view. The view owns a canvas of that area (framework/drawing/canvas.h),
// which drawing contexts (framework/drawing/drawing.h) draw on at any moment.
// A paint request erases the canvas to the window colour (the palette's Base
// colour, the colour of a window's content), runs OnDraw and shows the canvas
// unsmoothed, so a device pixel ratio other than 1 scales the exact picture.
// Outside a paint request, a client context shows what it drew before it is
// released (a synchronous repaint that only shows the canvas, without erasing
// it or running OnDraw); inside one, the paint shows it at its end.
//
// A view smaller than its content (ContentSize) scrolls: the canvas keeps
// the content's size, the view shows the part of it from ScrollOrigin(),
// and clicks, drawing and overlays all stay in content pixels. It starts
// at the bottom left of the content, follows EnsureVisible, and the mouse
// wheel moves it. A view as large as its content never scrolls: its
// origin is (0, 0) and its pixels are the canvas's.
//
// An overlay (framework/drawing/overlay.h) shows over the canvas whenever the
// view shows it, and is never part of it: what the drawing contexts wrote
// stays as it was, and where an outline goes the canvas shows again.
//
// Left-button presses go to OnLButtonDown. Double-clicks are reported as
// their own event and handled by nobody: the press that makes a double click
// does not reach OnLButtonDown.
//
// Commands go first to the view's own table, then to its document's route.

#include "framework/core/command_target.h"
#include "framework/core/runtime_class.h"
#include "framework/drawing/canvas.h"
#include "framework/drawing/drawing.h"
#include "framework/drawing/overlay.h"

#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QRgb>
#include <QSize>
#include <QWidget>

namespace fw {

class Document;
struct CreateParams;

class View : public QWidget, public CommandTarget, public DrawingSurface {
    Q_OBJECT
    FW_DECLARE_RUNTIME_CLASS(View)

public:
    View();
    ~View() override;

    Document* GetDocument() const;
    // Attaches the view to `document` (none for nullptr), which then names
    // this view as its own.
    void SetDocument(Document* document);

    // May change the view window's creation parameters before the frame
    // makes it its client: the base puts a sunken client edge in place of a
    // plain border. False stops the frame's creation.
    virtual bool PreCreateWindow(CreateParams& params);

    // Paints the client area; `dc` is the paint request's context.
    virtual void OnDraw(DC* dc) = 0;
    // Sent once the document is ready (new or opened): asks for a paint of
    // the whole view, served on the next turn of the event loop.
    virtual void OnInitialUpdate();

    // Left button pressed over the client area, `point` in client pixels.
    // `flags` is always 0: no handler reads the key state. The base does
    // nothing.
    virtual void OnLButtonDown(unsigned flags, QPoint point);

    bool OnCmdMsg(unsigned id, bool run) override;

    // The size of what the view shows, which the frame gives it whole when
    // its room allows (frame_window.h); empty: no wish, the base's answer.
    virtual QSize ContentSize() const;

    // The content pixel shown at the view's top left corner.
    QPoint ScrollOrigin() const { return m_origin; }
    // Scrolls as little as makes `rect` (content pixels) show whole, as far
    // as the view is large enough; on the screen when this returns.
    void EnsureVisible(const QRect& rect);

    // The colour a paint request erases the client area to.
    QRgb WindowColour() const;

    // The canvas always has the widget's size; a change of size gives a new
    // one in the window colour.
    Canvas& GetCanvas() override
    {
        const QSize canvas = size().expandedTo(ContentSize());
        if (m_canvas.Size() != canvas)
            m_canvas.Resize(canvas, WindowColour());
        return m_canvas;
    }
    // Shows now whatever of the canvas the screen does not show yet: a
    // synchronous repaint outside a paint request, nothing inside one (the
    // paint shows it at its end).
    void Flush() override;

    // Shows `overlay` in place of the one shown now, on the screen when this
    // returns (a synchronous repaint of the pixels that change, as a client
    // context's release makes), or at the end of a paint request in one.
    void SetOverlay(Overlay overlay);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Nothing the view shows depends on focus, so a change of focus does not
    // repaint it (QWidget's handlers would repaint the whole view).
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Shows `region` of the canvas (content pixels) without running OnDraw.
    void PutOnScreen(const QRegion& region);
    // Moves the view's top left corner to content pixel `origin`, as far as
    // the content reaches.
    void ScrollTo(QPoint origin);

    QPointer<Document> m_pDocument;
    Canvas m_canvas;
    bool m_inPaint = false;
    // While Show repaints, and the region it asked for.
    bool m_flushing = false;
    QRegion m_flushRegion;
    Overlay m_overlay;
    QPoint m_origin;
};

} // namespace fw
