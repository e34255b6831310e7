/*
 * Sets the main window's style and size before creation, then attaches its tool bar and status bar
 * during creation. PreCreateWindow and OnCreate each run the framework's step first and stop if it
 * fails. OnCreate reports failure as -1, and docks the tool bar only after both bars exist.
 */
#include "app/main_frame.h"

#include "res/resource.h"

FW_IMPLEMENT_DYNCREATE(CMainFrame, FrameWindow)

namespace {

// The status bar's panes: the message pane, then Caps, Num, Scroll Lock.
const unsigned indicators[] = {
    fw::ID_SEPARATOR,
    fw::ID_INDICATOR_CAPS,
    fw::ID_INDICATOR_NUM,
    fw::ID_INDICATOR_SCRL,
};

} // namespace

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

bool CMainFrame::PreCreateWindow(fw::CreateParams& cs)
{
    // The base goes first, so the style and size below replace whatever it put there.
    if (!FrameWindow::PreCreateWindow(cs))
        return false;
    // The whole style word: no sizing border, no maximize box, and the
    // window title before the document's.
    cs.style = fw::WS_OVERLAPPED | fw::WS_CAPTION | fw::WS_SYSMENU | fw::WS_MINIMIZEBOX
        | fw::FWS_ADDTOTITLE;
    cs.cx = 510;
    cs.cy = 600;
    return true;
}

int CMainFrame::OnCreate(const fw::CreateParams& cs)
{
    if (FrameWindow::OnCreate(cs) == -1)
        return -1;

    if (!m_wndToolBar.CreateEx(this, fw::TBSTYLE_FLAT,
                               fw::WS_CHILD | fw::WS_VISIBLE | fw::CBRS_TOP | fw::CBRS_GRIPPER
                                   | fw::CBRS_TOOLTIPS | fw::CBRS_FLYBY | fw::CBRS_SIZE_DYNAMIC,
                               QMargins(0, 0, 0, 0), fw::AFX_IDW_TOOLBAR)
        || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;

    if (!m_wndStatusBar.Create(this, fw::WS_CHILD | fw::WS_VISIBLE | fw::CBRS_BOTTOM,
                               fw::AFX_IDW_STATUS_BAR)
        || !m_wndStatusBar.SetIndicators(indicators, sizeof(indicators) / sizeof(unsigned)))
        return -1;

    // The bar and the frame each get their permitted edges before the bar is docked.
    m_wndToolBar.EnableDocking(fw::CBRS_ALIGN_ANY);
    EnableDocking(fw::CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    return 0;
}
