#pragma once

// A bar of a host window (bar_host.h; the frame window is one): tool bar,
// status bar. A bar is a value member of the frame, whose window its Create
// call makes as a child of the host. The object and its window go together:
// destroying the object destroys the window, and a bar joins its host so
// that the host's idle update reaches it. Styles are the CBRS_* and WS_*
// bits of framework/core/constants.h.

#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace fw {

class BarHost;

class ControlBar {
public:
    ControlBar();
    virtual ~ControlBar();
    ControlBar(const ControlBar&) = delete;
    ControlBar& operator=(const ControlBar&) = delete;

    // The bar's window, null before Create.
    QWidget* Widget() const { return m_pWidget; }
    BarHost* Frame() const;
    unsigned GetDlgCtrlID() const { return m_nID; }
    std::uint32_t GetBarStyle() const { return m_dwStyle; }

    // The edges (CBRS_ALIGN_*) the bar may dock at; 0 keeps it where it is.
    virtual void EnableDocking(std::uint32_t align);
    std::uint32_t DockingAlign() const { return m_dwDockStyle; }

    // Between events: bring buttons and panes up to date.
    virtual void OnIdleUpdate(BarHost& frame) = 0;

protected:
    // Makes `widget` (a child of `frame`) the bar's window and has the bar
    // join the frame.
    void Attach(BarHost* frame, QWidget* widget, unsigned id, std::uint32_t style);
    void Destroy();

private:
    QPointer<BarHost> m_pFrame;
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
