/*
 * Provides command targets that record which of them ran a command, and a frame with real bars to
 * send commands through. Each target tries its own set of ids through Take, then its base class.
 * The log and the view's set are shared by all tests, so FrameSetup resets them.
 */
#include "tests/framework/frame_targets.h"

#include "framework/core/constants.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace test {

using fw::FrameWindow;
using fw::View;
FW_IMPLEMENT_DYNCREATE(TestView, View)
FW_IMPLEMENT_DYNCREATE(TestFrame, FrameWindow)

CommandLog& Log()
{
    static CommandLog log;
    return log;
}

bool Take(const std::set<unsigned>& ids, const char* who, unsigned id, bool run)
{
    if (ids.count(id) == 0)
        return false;
    // With run false the caller only asks whether the command is taken, so nothing is logged.
    if (run)
        Log().emplace_back(who, id);
    return true;
}

bool TestView::OnCmdMsg(unsigned id, bool run)
{
    if (id == fw::ID_FILE_NEW) {
        if (run)
            Log().emplace_back("view", id);
        return true;
    }
    return Take(takes, "view", id, run) || fw::View::OnCmdMsg(id, run);
}

int TestView::NewGames() const
{
    // Matches name and id together, so a new-file command logged by another target does not count.
    return int(std::count(Log().begin(), Log().end(), std::pair<std::string, unsigned>("view", fw::ID_FILE_NEW)));
}

bool TestDocument::OnCmdMsg(unsigned id, bool run)
{
    return Take(takes, "document", id, run) || fw::Document::OnCmdMsg(id, run);
}

TestTemplate::TestTemplate()
    : fw::DocTemplate(128, nullptr, &TestFrame::classTestFrame, &TestView::classTestView)
{
}

bool TestTemplate::OnCmdMsg(unsigned id, bool run)
{
    return Take(takes, "template", id, run) || fw::DocTemplate::OnCmdMsg(id, run);
}

bool TestApp::OnCmdMsg(unsigned id, bool run)
{
    return Take(takes, "application", id, run) || fw::Application::OnCmdMsg(id, run);
}

bool TestFrame::PreCreateWindow(fw::CreateParams& cs)
{
    if (!FrameWindow::PreCreateWindow(cs))
        return false;
    // Assigned, not or-ed, after the base has run: the maximize box in the WS_OVERLAPPEDWINDOW
    // that tests pass is gone.
    cs.style = fw::WS_CAPTION | fw::WS_SYSMENU | fw::WS_MINIMIZEBOX | fw::FWS_ADDTOTITLE;
    cs.cx = 510;
    cs.cy = 600;
    return true;
}

int TestFrame::OnCreate(const fw::CreateParams& cs)
{
    static const unsigned indicators[] = {fw::ID_SEPARATOR, fw::ID_INDICATOR_CAPS,
                                          fw::ID_INDICATOR_NUM, fw::ID_INDICATOR_SCRL};
    // Any -1 here makes LoadFrame fail; a missing tool bar, bitmap or indicator string ends up
    // there too.
    if (FrameWindow::OnCreate(cs) == -1)
        return -1;
    if (!toolBar.CreateEx(this, fw::TBSTYLE_FLAT, 0x50402834, {}, fw::AFX_IDW_TOOLBAR)
        || !toolBar.LoadToolBar(toolBarId))
        return -1;
    if (!statusBar.Create(this, 0x50008200, fw::AFX_IDW_STATUS_BAR)
        || !statusBar.SetIndicators(indicators, 4))
        return -1;
    // Both the bar and the frame allow docking before the bar is docked.
    toolBar.EnableDocking(fw::CBRS_ALIGN_ANY);
    EnableDocking(fw::CBRS_ALIGN_ANY);
    DockControlBar(&toolBar);
    return 0;
}

bool TestFrame::OnFrameCmdMsg(unsigned id, bool run)
{
    return Take(takes, "frame", id, run) || FrameWindow::OnFrameCmdMsg(id, run);
}

// The context points at the sibling member document, so this object must outlive any frame loaded
// from it.
FrameSetup::FrameSetup()
{
    Log().clear();
    TestView::takes.clear();
    document.SetDocTemplate(&docTemplate);
    document.SetTitle(QStringLiteral("Untitled"));
    context.viewClass = &TestView::classTestView;
    context.document = &document;
}

FrameSetup::~FrameSetup()
{
    // The set is static and would otherwise carry its ids into the next test; the log waits for
    // the next constructor.
    TestView::takes.clear();
}

void RunIdle()
{
    QEventLoop loop;
    // A timer with a delay lets the loop block once, which is when the
    // about-to-block moment comes.
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace test
