#pragma once

// A view: the client window of a frame that shows a document.
//
// The client area is the whole widget: its origin is the top left pixel the
// view can draw, and whatever edge the frame puts around the view lies
// outside it. The base PreCreateWindow asks for a sunken client edge
// (WS_EX_CLIENTEDGE), which the frame draws as a 2-pixel sunken panel
// around the view. The view keeps a backing image of that area in logical pixels
// (RGB32). Drawing contexts (framework/drawing.h) draw into the image at any
// moment. A paint request erases the image to the window colour (the
// palette's Base colour, the colour of a window's content), runs OnDraw and
// shows the image unsmoothed, so a device pixel ratio other than 1 scales
// the exact picture. Outside a paint request, a client context shows what it
// drew before it is released (a synchronous repaint that only shows the
// image, without erasing it or running OnDraw); inside one, the paint shows
// it at its end.
//
// Left-button presses go to OnLButtonDown. Double-clicks are reported as
// their own event and handled by nobody: the press that makes a double click
// does not reach OnLButtonDown.
//
// Commands go first to the view's own table, then to its document's route.

#include "framework/command_target.h"
#include "framework/row_raster.h"
#include "framework/runtime_class.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QRgb>
#include <QWidget>

namespace fw {

class DC;
class Document;
struct CreateParams;

// Key-state flags that OnLButtonDown receives.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
constexpr unsigned MK_MBUTTON = 0x0010;

class View : public QWidget, public CommandTarget {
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

    // Left button pressed over the client area. `flags` carries the key
    // state (MK_*), `point` is in client pixels. The base does nothing.
    virtual void OnLButtonDown(unsigned flags, QPoint point);

    bool OnCmdMsg(unsigned id, bool run) override;

    // The colour a paint request erases the client area to.
    QRgb WindowColour() const;

    // Drawing-context support. The image always has the widget's size;
    // a change of size gives a new image in the window colour. It holds
    // everything drawn so far: a context's held-back drawing is written
    // into it first.
    QImage& BackingImage();
    bool InPaint() const { return m_inPaint; }
    // Shows `rect` of the backing image now: a synchronous repaint outside
    // a paint request, nothing inside one (the paint shows it at its end).
    // Whatever else of the image a paint request redrew without showing is
    // shown with it, so afterwards the screen holds the whole image.
    void Flush(const QRect& rect);
    void Flush() { Flush(rect()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Nothing the view shows depends on focus, so a change of focus does not
    // repaint it (QWidget's handlers would repaint the whole view).
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class DC;
    // The image at the widget's size, without writing held drawing.
    QImage& SizedImage();
    // Its size; inline, since every rectangle drawn asks for it.
    QSize ImageSize()
    {
        if (m_backingSize != size())
            SizedImage();
        return m_backingSize;
    }

    QPointer<Document> m_pDocument;
    QImage m_backing;
    QSize m_backingSize;
    // The context whose drawing is held back, if any, and that drawing.
    DC* m_pHoldingDC = nullptr;
    raster::HeldShapes m_held;
    bool m_inPaint = false;
    // Shows `region` of the image without running OnDraw.
    void Show(const QRegion& region);

    bool m_flushing = false;
    QRegion m_flushRegion;
    // The part of the image that may differ from the screen: a paint request
    // redraws the whole image but shows only its own region (and a grab
    // shows nothing on the screen).
    QRegion m_unshown;
};

} // namespace fw
