#include "framework/docview/view.h"

#include "framework/core/constants.h"
#include "framework/docview/document.h"
#include "framework/docview/frame_window.h"
#include "framework/drawing/drawing.h"

#include <QBackingStore>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace fw {

const RuntimeClass View::classView = {"View", nullptr, nullptr};

View::View()
{
    // Every paint covers its whole region from the canvas, so Qt need not
    // fill the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

View::~View()
{
    SetDocument(nullptr);
}

Document* View::GetDocument() const
{
    return m_pDocument.data();
}

void View::SetDocument(Document* document)
{
    if (m_pDocument != nullptr && m_pDocument->GetView() == this)
        m_pDocument->SetView(nullptr);
    m_pDocument = document;
    if (document != nullptr)
        document->SetView(this);
}

bool View::PreCreateWindow(CreateParams& params)
{
    params.style &= ~WS_BORDER;
    params.exStyle |= WS_EX_CLIENTEDGE;
    return true;
}

void View::OnInitialUpdate()
{
    update();
}

void View::OnLButtonDown(unsigned, QPoint) {}

bool View::OnCmdMsg(unsigned id, bool run)
{
    // The view's own table is empty; derived views put theirs in front.
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(id, run);
}

QSize View::ContentSize() const
{
    return {};
}

QRgb View::WindowColour() const
{
    return palette().color(QPalette::Base).rgb();
}

void View::Flush()
{
    // Inside a paint request the paint shows the canvas at its end; a
    // repaint from here would recurse.
    if (m_inPaint || m_flushing)
        return;
    PutOnScreen(GetCanvas().Unshown());
}

void View::SetOverlay(Overlay overlay)
{
    if (overlay == m_overlay)
        return;
    const QRegion changed = OverlayRegion(m_overlay) | OverlayRegion(overlay);
    m_overlay = std::move(overlay);
    if (!m_inPaint && !m_flushing)
        PutOnScreen(changed);
}

void View::ScrollTo(QPoint origin)
{
    const QSize content = GetCanvas().Size();
    origin.setX(std::clamp(origin.x(), 0, std::max(content.width() - width(), 0)));
    origin.setY(std::clamp(origin.y(), 0, std::max(content.height() - height(), 0)));
    if (origin == m_origin)
        return;
    m_origin = origin;
    // What the view shows now is all canvas, drawn already.
    if (!m_inPaint && !m_flushing && isVisible()) {
        m_flushing = true;
        m_flushRegion = rect();
        repaint();
        m_flushing = false;
    } else {
        update();
    }
}

void View::EnsureVisible(const QRect& rect)
{
    QPoint origin = m_origin;
    if (rect.right() >= origin.x() + width())
        origin.setX(rect.right() + 1 - width());
    if (rect.left() < origin.x())
        origin.setX(rect.left());
    if (rect.bottom() >= origin.y() + height())
        origin.setY(rect.bottom() + 1 - height());
    if (rect.top() < origin.y())
        origin.setY(rect.top());
    ScrollTo(origin);
}

void View::PutOnScreen(const QRegion& region)
{
    const QRegion shown = region.translated(-m_origin) & rect();
    if (shown.isEmpty() || !isVisible())
        return;
    m_flushing = true;
    m_flushRegion = shown;
    repaint(shown);
    m_flushing = false;
}

void View::paintEvent(QPaintEvent* event)
{
    Canvas& canvas = GetCanvas();
    const bool flushing = m_flushing;
    if (flushing) {
        // Qt may have joined a pending paint request to this repaint. Show
        // the canvas now and serve the rest as a real paint request later,
        // as if it had waited its turn.
        const QRegion pending = event->region() - m_flushRegion;
        if (!pending.isEmpty())
            QMetaObject::invokeMethod(this, [this, pending] { update(pending); }, Qt::QueuedConnection);
    } else {
        canvas.Erase(WindowColour());
        m_inPaint = true;
        {
            PaintDC dc(this);
            OnDraw(&dc);
        }
        m_inPaint = false;
    }
    // Logical coordinates and no smoothing: at a device pixel ratio of 2
    // every canvas pixel becomes a 2 x 2 square of its exact colour.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect area = event->rect() & QRect(QPoint(), canvas.Size()).translated(-m_origin);
    canvas.Draw(painter, area.topLeft(), area.translated(m_origin));
    painter.translate(-m_origin);
    PaintOverlay(painter, m_overlay);

    // A grab paints into a device of its own, not the window.
    QBackingStore* const store = backingStore();
    if (store != nullptr && painter.paintEngine() != nullptr
        && painter.paintEngine()->paintDevice() == store->paintDevice())
        canvas.Shown(event->region().translated(m_origin));
    // A paint request redrew the whole canvas; what it did not show goes to
    // the screen on the next turn of the event loop, or with the next
    // context released before that.
    if (!flushing && !canvas.Unshown().isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_inPaint && !m_flushing)
                    PutOnScreen(GetCanvas().Unshown());
            },
            Qt::QueuedConnection);
    }
}

void View::resizeEvent(QResizeEvent* event)
{
    // The whole view is redrawn after a change of size; until then it shows
    // the window colour.
    GetCanvas();
    // A view smaller than its content starts at the content's bottom left
    // (the bottom row is where a board's play begins).
    const QSize content = GetCanvas().Size();
    m_origin = QPoint(0, std::max(content.height() - height(), 0));
    QWidget::resizeEvent(event);
}

void View::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The pixel under a fractional position (device pixel ratio above 1) is
    // the one it lies in, not the nearest corner.
    const QPointF at = event->position();
    const QPoint point = QPoint(int(std::floor(at.x())), int(std::floor(at.y()))) + m_origin;
    event->accept();
    OnLButtonDown(0, point);
}

void View::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Not forwarded to mousePressEvent, as QWidget's default would do.
    event->accept();
}

void View::wheelEvent(QWheelEvent* event)
{
    // A notch (120) moves 20 pixels; a horizontal wheel or Shift moves
    // across.
    QPoint step = event->angleDelta() / 6;
    if ((event->modifiers() & Qt::ShiftModifier) != 0 && step.x() == 0)
        step = QPoint(step.y(), 0);
    if (step.isNull()) {
        event->ignore();
        return;
    }
    event->accept();
    ScrollTo(m_origin - step);
}

void View::focusInEvent(QFocusEvent* event)
{
    event->accept();
}

void View::focusOutEvent(QFocusEvent* event)
{
    event->accept();
}

} // namespace fw

// The meta-object code goes with this file, not the library's joint moc
// unit, so linking the view does not pull in every other widget class.
#include "moc_view.cpp"
