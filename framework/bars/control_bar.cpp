/*
 * Ties a bar's window to the host that lists it, and turns CBRS_ALIGN_* bits into Qt tool-bar
 * areas. Attach joins the host's list; Destroy leaves it and deletes the window, and both the
 * destructor and a repeated Attach go through it. Host and window are held as QPointers, so one
 * that Qt has already deleted reads as null.
 */
#include "framework/bars/control_bar.h"

#include "framework/bars/bar_host.h"
#include "framework/core/constants.h"

namespace fw {

ControlBar::ControlBar() = default;

ControlBar::~ControlBar()
{
    Destroy();
}

BarHost* ControlBar::Frame() const
{
    return m_pFrame.data();
}

void ControlBar::EnableDocking(std::uint32_t align)
{
    m_dwDockStyle = align;
    if (BarHost* frame = Frame())
        frame->UpdateDocking(this);
}

void ControlBar::Attach(BarHost* frame, QWidget* widget, unsigned id, std::uint32_t style)
{
    // Drops any earlier window and host first, so `widget` must not be the bar's current window;
    // `frame` must not be null.
    Destroy();
    m_pFrame = frame;
    m_pWidget = widget;
    m_nID = id;
    m_dwStyle = style;
    frame->AddControlBar(this);
}

void ControlBar::Destroy()
{
    // Leaves the list before the window goes, so the host holds no pointer to a bar without one.
    if (BarHost* frame = Frame())
        frame->RemoveControlBar(this);
    delete m_pWidget.data();
    m_pFrame = nullptr;
}

Qt::ToolBarAreas ToolBarAreasOf(std::uint32_t align)
{
    // No bits give an empty set, which the host's UpdateDocking takes as neither movable nor
    // floatable.
    Qt::ToolBarAreas areas;
    if ((align & CBRS_ALIGN_TOP) != 0)
        areas |= Qt::TopToolBarArea;
    if ((align & CBRS_ALIGN_BOTTOM) != 0)
        areas |= Qt::BottomToolBarArea;
    if ((align & CBRS_ALIGN_LEFT) != 0)
        areas |= Qt::LeftToolBarArea;
    if ((align & CBRS_ALIGN_RIGHT) != 0)
        areas |= Qt::RightToolBarArea;
    return areas;
}

Qt::ToolBarArea ToolBarAreaOf(std::uint32_t style)
{
    // The order of the tests decides between several bits: left and right together give left.
    if ((style & CBRS_ALIGN_TOP) != 0)
        return Qt::TopToolBarArea;
    if ((style & CBRS_ALIGN_BOTTOM) != 0)
        return Qt::BottomToolBarArea;
    if ((style & CBRS_ALIGN_LEFT) != 0)
        return Qt::LeftToolBarArea;
    if ((style & CBRS_ALIGN_RIGHT) != 0)
        return Qt::RightToolBarArea;
    return Qt::TopToolBarArea;
}

} // namespace fw
