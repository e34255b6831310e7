#pragma once

// A view: the client window of a frame that shows a document.
//
// The view keeps a backing image of its client area in logical pixels.
// Drawing contexts (framework/drawing.h) draw into that image, at any moment;
// a paint request erases the image to the window colour, runs OnDraw and
// shows the image unsmoothed, so a device pixel ratio other than 1 scales the
// exact picture. Outside a paint request, a drawing context shows what it
// drew before it is released (a synchronous repaint).
//
// Commands go first to the view's own table, then to its document's route.

#include "framework/command_target.h"
#include "framework/runtime_class.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace fw {

class DC;
class Document;

class View : public QWidget, public CommandTarget {
    Q_OBJECT
    FW_DECLARE_RUNTIME_CLASS(View)

public:
    View();
    ~View() override;

    Document* GetDocument() const { return m_pDocument; }
    void SetDocument(Document* document) { m_pDocument = document; }

    // Paints the client area; `dc` is the paint request's context.
    virtual void OnDraw(DC* dc) = 0;
    // Sent once the document is ready (new or opened): repaints everything.
    virtual void OnInitialUpdate();

    // Left button pressed over the client area. `flags` carries the key
    // state, `point` is in client pixels.
    virtual void OnLButtonDown(unsigned flags, QPoint point);

    bool OnCmdMsg(unsigned id, bool run) override;

    // Drawing-context support.
    QImage& BackingImage() { return m_backing; }
    bool InPaint() const { return m_inPaint; }
    // Shows the backing image now: a synchronous repaint outside a paint
    // request, nothing inside one (the paint shows it at its end).
    void Flush();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The view reports double-clicks as their own event and handles none of
    // them: a second press inside the double-click interval places nothing.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Document* m_pDocument = nullptr;
    QImage m_backing;
    bool m_inPaint = false;
    bool m_flushing = false;
};

} // namespace fw
