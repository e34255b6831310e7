#pragma once

// A bar of a frame window (tool bar, status bar): a value member of the
// frame, whose window its Create call makes as a child of the frame. The
// object and its window go together: destroying the object destroys the
// window, and a bar registers with its frame so that the frame's idle update
// reaches it. Styles are the CBRS_* and WS_* bits of framework/constants.h.

#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace fw {

class FrameWindow;

class ControlBar {
public:
    ControlBar();
    virtual ~ControlBar();
    ControlBar(const ControlBar&) = delete;
    ControlBar& operator=(const ControlBar&) = delete;

    // The bar's window, null before Create.
    QWidget* Widget() const { return m_pWidget; }
    FrameWindow* Frame() const;
    unsigned GetDlgCtrlID() const { return m_nID; }
    std::uint32_t GetBarStyle() const { return m_dwStyle; }

    // The edges (CBRS_ALIGN_*) the bar may dock at; 0 keeps it where it is.
    virtual void EnableDocking(std::uint32_t align);
    std::uint32_t DockingAlign() const { return m_dwDockStyle; }

    // Between events: bring buttons and panes up to date.
    virtual void OnIdleUpdate(FrameWindow& frame) = 0;

protected:
    // Makes `widget` (a child of `frame`) the bar's window and registers the
    // bar with the frame.
    void Attach(FrameWindow* frame, QWidget* widget, unsigned id, std::uint32_t style);
    void Destroy();

private:
    QPointer<FrameWindow> m_pFrame;
    QPointer<QWidget> m_pWidget;
    unsigned m_nID = 0;
    std::uint32_t m_dwStyle = 0;
    std::uint32_t m_dwDockStyle = 0;
};

// The tool-bar areas of a frame that the CBRS_ALIGN_* bits of `align` name.
Qt::ToolBarAreas ToolBarAreasOf(std::uint32_t align);
// The one area a bar style docks at: its first CBRS_ALIGN_* bit, else the top.
Qt::ToolBarArea ToolBarAreaOf(std::uint32_t style);

} // namespace fw
