#pragma once

// The program's main window: a frame of fixed outer size (510 by 600 pixels,
// the window manager's frame included) with a caption, a window menu and a
// minimize box, the new-game tool bar docked at the top and a status bar
// with the message pane and the three lock-key panes. Everything else, from
// command routing to the title bar, is the framework frame's.

#include "framework/bars/status_bar.h"
#include "framework/bars/tool_bar.h"
#include "framework/docview/frame_window.h"

class CMainFrame : public fw::FrameWindow {
    FW_DECLARE_RUNTIME_CLASS(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    bool PreCreateWindow(fw::CreateParams& cs) override;

protected:
    int OnCreate(const fw::CreateParams& cs) override;

    fw::StatusBar m_wndStatusBar;
    fw::ToolBar m_wndToolBar;
};
