#include "framework/bars/bar_host.h"

#include "framework/bars/control_bar.h"
#include "framework/bars/status_bar.h"
#include "framework/core/constants.h"
#include "framework/core/resources.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include <algorithm>

namespace fw {

namespace {

// The open popup when it is one of `bar`'s; popups are windows of their own,
// so it is found by its owner.
QMenu* OpenPopupOf(const QMenuBar& bar)
{
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    for (QObject* owner = popup; owner != nullptr; owner = owner->parent())
        if (owner == &bar)
            return popup;
    return nullptr;
}

} // namespace

BarHost::BarHost() = default;
BarHost::~BarHost() = default;

bool BarHost::SendCommand(unsigned id)
{
    if (id == 0)
        return false;
    return OnCmdMsg(id, true);
}

ControlBar* BarHost::BarOfCommand(unsigned id) const
{
    switch (id) {
    case ID_VIEW_TOOLBAR:
        return GetControlBar(AFX_IDW_TOOLBAR);
    case ID_VIEW_STATUS_BAR:
        return GetControlBar(AFX_IDW_STATUS_BAR);
    default:
        return nullptr;
    }
}

bool BarHost::OnBarCmdMsg(unsigned id, bool run)
{
    ControlBar* bar = BarOfCommand(id);
    if (bar == nullptr)
        return false;
    if (run && bar->Widget() != nullptr)
        bar->Widget()->setVisible(!bar->Widget()->isVisible());
    return true;
}

void BarHost::EnableDocking(std::uint32_t align)
{
    m_dwDockAlign = align & CBRS_ALIGN_ANY;
    for (ControlBar* bar : m_bars)
        UpdateDocking(bar);
}

void BarHost::UpdateDocking(ControlBar* bar)
{
    auto* toolBar = qobject_cast<QToolBar*>(bar != nullptr ? bar->Widget() : nullptr);
    if (toolBar == nullptr)
        return;
    const Qt::ToolBarAreas areas = ToolBarAreasOf(bar->DockingAlign() & m_dwDockAlign);
    toolBar->setAllowedAreas(areas);
    toolBar->setMovable(areas != Qt::NoToolBarArea);
    toolBar->setFloatable(areas != Qt::NoToolBarArea);
}

void BarHost::DockControlBar(ControlBar* bar)
{
    auto* toolBar = qobject_cast<QToolBar*>(bar != nullptr ? bar->Widget() : nullptr);
    if (toolBar == nullptr)
        return;
    addToolBar(ToolBarAreaOf(bar->GetBarStyle()), toolBar);
}

void BarHost::AddControlBar(ControlBar* bar)
{
    if (std::find(m_bars.begin(), m_bars.end(), bar) == m_bars.end())
        m_bars.push_back(bar);
}

void BarHost::RemoveControlBar(ControlBar* bar)
{
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
}

ControlBar* BarHost::GetControlBar(unsigned id) const
{
    for (ControlBar* bar : m_bars)
        if (bar->GetDlgCtrlID() == id)
            return bar;
    return nullptr;
}

QMenuBar* BarHost::MenuBar() const
{
    if (auto* bar = qobject_cast<QMenuBar*>(menuWidget()))
        return bar;
    // In a row of the tool-bar area: inside a bar of the host's.
    for (QToolBar* row : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (auto* bar = row->findChild<QMenuBar*>())
            return bar;
    return nullptr;
}

StatusBar* BarHost::GetMessageBar() const
{
    if (auto* bar = dynamic_cast<StatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)))
        return bar;
    for (ControlBar* bar : m_bars)
        if (auto* status = dynamic_cast<StatusBar*>(bar))
            return status;
    return nullptr;
}

void BarHost::UpdateBars()
{
    for (ControlBar* bar : m_bars)
        bar->OnIdleUpdate(*this);
}

void BarHost::SetMessageText(const QString& text)
{
    StatusBar* bar = GetMessageBar();
    if (bar != nullptr && bar->MessagePane() >= 0)
        bar->SetPaneText(bar->MessagePane(), text);
}

void BarHost::ShowIdleMessage()
{
    SetMessageText(LoadStringOrEmpty(AFX_IDS_IDLEMESSAGE));
}

void BarHost::OnStatusTip(const QString& tip)
{
    // While the menu takes part, an empty tip may come before the bar is as
    // it will be (a popup hides before the next one opens; Esc hides a popup
    // and only then makes its title current again): the pane waits until
    // the event has been handled, so it shows no passing text.
    const QMenuBar* bar = MenuBar();
    const bool menu = bar != nullptr && (m_bMenuShown || bar->activeAction() != nullptr);
    if (!tip.isEmpty())
        SetMessageText(tip);
    else if (!menu)
        ShowIdleMessage();
    if (menu && !m_bSettling) {
        m_bSettling = true;
        QMetaObject::invokeMethod(this, &BarHost::SettleMenuMessage, Qt::QueuedConnection);
    }
}

void BarHost::SettleMenuMessage()
{
    m_bSettling = false;
    QMenuBar* bar = MenuBar();
    if (bar == nullptr)
        return;
    // The bar is active while one of its popups is open, or while it holds
    // the keyboard focus on a title, which is how Qt keeps it between Alt
    // and Esc. A popup title shows an empty pane (its tip is empty), and so
    // does a popup with nothing highlighted yet; Qt sends no tip for either
    // when the popup opens or the title becomes current again.
    const QAction* highlighted = nullptr;
    bool active = true;
    if (QMenu* popup = OpenPopupOf(*bar))
        highlighted = popup->activeAction();
    else if (bar->hasFocus() && bar->activeAction() != nullptr)
        highlighted = bar->activeAction();
    else
        active = false;
    if (active) {
        m_bMenuShown = true;
        SetMessageText(highlighted != nullptr ? highlighted->statusTip() : QString());
    } else if (m_bMenuShown) {
        // The menu has closed. A title the pointer merely passed over while
        // the bar was not active left the pane as it was.
        m_bMenuShown = false;
        ShowIdleMessage();
    }
}

bool BarHost::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // Qt's status tips carry the prompts of menu items and bar buttons,
        // and an empty tip when one is no longer highlighted. They go to the
        // message pane: QMainWindow would show them over all the panes.
        OnStatusTip(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

QMenu* BarHost::createPopupMenu()
{
    return nullptr;
}

} // namespace fw
