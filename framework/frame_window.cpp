#include "framework/frame_window.h"

#include "framework/application.h"
#include "framework/command_prompts.h"
#include "framework/constants.h"
#include "framework/control_bar.h"
#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/idle_update.h"
#include "framework/menu_builder.h"
#include "framework/resources.h"
#include "framework/shown_text.h"
#include "framework/status_bar.h"
#include "framework/view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace fw {

const RuntimeClass FrameWindow::classFrameWindow = {
    "FrameWindow", nullptr, []() -> CommandTarget* { return new FrameWindow; }};

namespace {

Qt::WindowFlags FlagsOf(std::uint32_t style)
{
    // Only what the style asks for: without a maximize box Qt must not add
    // one, so the hints are customised rather than left to the defaults.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if ((style & WS_SYSMENU) != 0)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((style & WS_MINIMIZEBOX) != 0)
        flags |= Qt::WindowMinimizeButtonHint;
    if ((style & WS_MAXIMIZEBOX) != 0)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// Qt reads "[*]" in a window title as the modified-marker placeholder; a
// file named that way must still show as it is, and one named to reorder
// the title shows how.
QString LiteralTitle(const QString& title)
{
    return ShownHarmlessly(title).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

// The client window as the view asked for it. A sunken client edge is a
// 2-pixel sunken panel around the view, so the view's own origin stays the
// first pixel inside the edge and its drawing needs no offset.
QWidget* WithEdge(View* view, const CreateParams& params)
{
    if ((params.exStyle & WS_EX_CLIENTEDGE) == 0)
        return view;
    auto* edge = new QFrame;
    edge->setObjectName(QStringLiteral("ClientEdge"));
    edge->setFrameStyle(QFrame::WinPanel | QFrame::Sunken); // always 2 pixels wide
    auto* layout = new QVBoxLayout(edge);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view);
    return edge;
}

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

FrameWindow::FrameWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

FrameWindow::~FrameWindow() = default;

bool FrameWindow::LoadFrame(unsigned resourceId, std::uint32_t style, const CreateContext& context)
{
    if (m_bCreated)
        return false;
    m_nIDResource = resourceId;
    m_context = context;

    CreateParams params;
    params.style = style;
    params.title = StringField(LoadStringOrEmpty(resourceId), 0);
    if (!PreCreateWindow(params))
        return false;
    m_style = params.style;
    m_strTitle = params.title;
    m_outerSize = QSize(params.cx, params.cy);

    setWindowFlags(FlagsOf(m_style));
    BuildMenu(resourceId);
    if (const rc::AcceleratorTable* table = FindAccelerators(resourceId)) {
        m_accelerators = BuildAccelerators(*table, this);
        for (QAction* action : m_accelerators)
            connect(action, &QAction::triggered, this,
                    [this, id = ActionCommand(action)] { SendCommand(id); });
    }
    QIcon icon = LoadIcon(resourceId);
    if (!icon.isNull())
        setWindowIcon(icon);

    if (OnCreate(params) == -1) {
        DestroyWindowParts();
        return false;
    }
    m_bCreated = true;

    if (params.x >= 0 && params.y >= 0)
        move(params.x, params.y);
    ApplyOuterSize();
    if (Document* document = ActiveDocument())
        connect(document, &Document::TitleChanged, this, &FrameWindow::OnUpdateFrameTitle);
    OnUpdateFrameTitle();
    OnEachIdle(this, [this] { OnIdleUpdate(); });
    OnIdleUpdate();
    return true;
}

bool FrameWindow::PreCreateWindow(CreateParams&)
{
    return true;
}

int FrameWindow::OnCreate(const CreateParams&)
{
    if (m_context.viewClass == nullptr)
        return 0; // a frame without a view
    std::unique_ptr<View> view = CreateObject<View>(m_context.viewClass);
    if (view == nullptr)
        return -1;
    CreateParams viewParams;
    viewParams.style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    if (!view->PreCreateWindow(viewParams))
        return -1;
    view->SetDocument(m_context.document);
    m_pView = view.get();
    setCentralWidget(WithEdge(view.release(), viewParams));
    m_pView->setFocus();
    return 0;
}

View* FrameWindow::GetActiveView() const
{
    return m_pView.data();
}

void FrameWindow::DestroyWindowParts()
{
    // Back to an empty object: nothing of the failed window stays.
    delete centralWidget(); // the view, or its edge with the view inside
    for (QAction* action : m_accelerators)
        delete action;
    m_accelerators.clear();
    m_menuActions.clear();
    if (QWidget* bar = menuWidget()) {
        setMenuWidget(nullptr);
        delete bar;
    }
    // Bars the failed OnCreate made keep their objects (members of a derived
    // frame); their windows go.
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        removeToolBar(bar);
    hide();
}

void FrameWindow::BuildMenu(unsigned resourceId)
{
    // A resource set without this menu gives a frame without a menu bar.
    const rc::Menu* menu = FindMenu(resourceId);
    if (menu == nullptr)
        return;
    QMenuBar* bar = BuildMenuBar(*menu, this);
    setMenuBar(bar);
    for (QMenu* popup : bar->findChildren<QMenu*>()) {
        connect(popup, &QMenu::aboutToShow, this,
                [this, popup] { UpdateCommandActions(*this, popup->actions()); });
        for (QAction* action : popup->actions()) {
            if (unsigned id = ActionCommand(action); id != 0) {
                action->setStatusTip(CommandPrompt(id));
                m_menuActions.append(action);
                connect(action, &QAction::triggered, this, [this, id] { SendCommand(id); });
            }
        }
    }
    // Items right on the bar, outside any popup.
    for (QAction* action : bar->actions()) {
        if (unsigned id = ActionCommand(action); id != 0 && action->menu() == nullptr) {
            action->setStatusTip(CommandPrompt(id));
            m_menuActions.append(action);
            connect(action, &QAction::triggered, this, [this, id] { SendCommand(id); });
        }
    }
}

void FrameWindow::SetTitle(const QString& title)
{
    m_strTitle = title;
    OnUpdateFrameTitle();
}

Document* FrameWindow::ActiveDocument() const
{
    return m_pView != nullptr ? m_pView->GetDocument() : nullptr;
}

void FrameWindow::OnUpdateFrameTitle()
{
    QString text = m_strTitle;
    Document* document = (m_style & FWS_ADDTOTITLE) != 0 ? ActiveDocument() : nullptr;
    if (document != nullptr && !document->GetTitle().isEmpty()) {
        if ((m_style & FWS_PREFIXTITLE) != 0)
            text = document->GetTitle() + QStringLiteral(" - ") + m_strTitle;
        else
            text = m_strTitle + QStringLiteral(" - ") + document->GetTitle();
    }
    setWindowTitle(LiteralTitle(text));
}

bool FrameWindow::SendCommand(unsigned id)
{
    if (id == 0)
        return false;
    return OnCmdMsg(id, true);
}

bool FrameWindow::OnCmdMsg(unsigned id, bool run)
{
    if (m_pView != nullptr && m_pView->OnCmdMsg(id, run))
        return true;
    if (OnFrameCmdMsg(id, run))
        return true;
    Application* app = GetApp();
    return app != nullptr && app->OnCmdMsg(id, run);
}

bool FrameWindow::OnFrameCmdMsg(unsigned id, bool run)
{
    if (id != ID_VIEW_TOOLBAR && id != ID_VIEW_STATUS_BAR)
        return false;
    ControlBar* bar = GetControlBar(id == ID_VIEW_TOOLBAR ? AFX_IDW_TOOLBAR : AFX_IDW_STATUS_BAR);
    if (bar == nullptr)
        return false;
    if (run)
        OnBarCheck(id);
    return true;
}

void FrameWindow::OnBarCheck(unsigned id)
{
    ControlBar* bar = GetControlBar(id == ID_VIEW_TOOLBAR ? AFX_IDW_TOOLBAR : AFX_IDW_STATUS_BAR);
    if (bar != nullptr && bar->Widget() != nullptr)
        bar->Widget()->setVisible(!bar->Widget()->isVisible());
}

void FrameWindow::EnableDocking(std::uint32_t align)
{
    m_dwDockAlign = align & CBRS_ALIGN_ANY;
    for (ControlBar* bar : m_bars)
        UpdateDocking(bar);
}

void FrameWindow::UpdateDocking(ControlBar* bar)
{
    auto* toolBar = qobject_cast<QToolBar*>(bar != nullptr ? bar->Widget() : nullptr);
    if (toolBar == nullptr)
        return;
    const Qt::ToolBarAreas areas = ToolBarAreasOf(bar->DockingAlign() & m_dwDockAlign);
    toolBar->setAllowedAreas(areas);
    toolBar->setMovable(areas != Qt::NoToolBarArea);
    toolBar->setFloatable(areas != Qt::NoToolBarArea);
}

void FrameWindow::DockControlBar(ControlBar* bar)
{
    auto* toolBar = qobject_cast<QToolBar*>(bar != nullptr ? bar->Widget() : nullptr);
    if (toolBar == nullptr)
        return;
    addToolBar(ToolBarAreaOf(bar->GetBarStyle()), toolBar);
}

void FrameWindow::AddControlBar(ControlBar* bar)
{
    if (std::find(m_bars.begin(), m_bars.end(), bar) == m_bars.end())
        m_bars.push_back(bar);
}

void FrameWindow::RemoveControlBar(ControlBar* bar)
{
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
}

ControlBar* FrameWindow::GetControlBar(unsigned id) const
{
    for (ControlBar* bar : m_bars)
        if (bar->GetDlgCtrlID() == id)
            return bar;
    return nullptr;
}

StatusBar* FrameWindow::GetMessageBar() const
{
    if (auto* bar = dynamic_cast<StatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)))
        return bar;
    for (ControlBar* bar : m_bars)
        if (auto* status = dynamic_cast<StatusBar*>(bar))
            return status;
    return nullptr;
}

void FrameWindow::SetMessageText(const QString& text)
{
    StatusBar* bar = GetMessageBar();
    if (bar != nullptr && bar->MessagePane() >= 0)
        bar->SetPaneText(bar->MessagePane(), text);
}

void FrameWindow::ShowIdleMessage()
{
    SetMessageText(LoadStringOrEmpty(AFX_IDS_IDLEMESSAGE));
}

void FrameWindow::OnStatusTip(const QString& tip)
{
    // While the menu takes part, an empty tip may come before the bar is as
    // it will be (a popup hides before the next one opens; Esc hides a popup
    // and only then makes its title current again): the pane waits until
    // the event has been handled, so it shows no passing text.
    const auto* bar = qobject_cast<QMenuBar*>(menuWidget());
    const bool menu = bar != nullptr && (m_bMenuShown || bar->activeAction() != nullptr);
    if (!tip.isEmpty())
        SetMessageText(tip);
    else if (!menu)
        ShowIdleMessage();
    if (menu && !m_bSettling) {
        m_bSettling = true;
        QMetaObject::invokeMethod(this, &FrameWindow::SettleMenuMessage, Qt::QueuedConnection);
    }
}

void FrameWindow::SettleMenuMessage()
{
    m_bSettling = false;
    auto* bar = qobject_cast<QMenuBar*>(menuWidget());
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

void FrameWindow::ActivateOnceExposed()
{
    const QWindow* window = windowHandle();
    m_activatePending = window == nullptr || !window->isExposed();
    if (!m_activatePending)
        activateWindow();
}

void FrameWindow::OnIdleUpdate()
{
    if (!m_bCreated)
        return;
    // Exposed means painted: the expose event paints the window.
    if (m_activatePending && windowHandle() != nullptr && windowHandle()->isExposed()) {
        m_activatePending = false;
        activateWindow();
    }
    UpdateCommandActions(*this, m_menuActions);
    UpdateCommandActions(*this, m_accelerators);
    for (ControlBar* bar : m_bars)
        bar->OnIdleUpdate(*this);
}

void FrameWindow::ApplyOuterSize()
{
    if (!m_bCreated)
        return;
    const bool resizable = (m_style & WS_THICKFRAME) != 0;
    if (m_outerSize.isEmpty()) {
        if (!resizable && m_appliedMargins.width() < 0) {
            adjustSize();
            setFixedSize(size());
            m_appliedMargins = QSize(0, 0);
        }
        return;
    }
    // The window manager's frame is known only once the window is mapped;
    // until then the client gets the whole outer size.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QSize margins = isVisible() ? outer.size() - inner.size() : QSize(0, 0);
    if (margins == m_appliedMargins)
        return;
    m_appliedMargins = margins;
    const QSize client = (m_outerSize - margins).expandedTo(QSize(1, 1));
    if (resizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(client);
    } else {
        setFixedSize(client);
    }
}

bool FrameWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        // Qt's status tips carry the prompts of menu items and bar buttons,
        // and an empty tip when one is no longer highlighted. They go to the
        // message pane: QMainWindow would show them over all the panes.
        OnStatusTip(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::WindowStateChange: {
        bool handled = QMainWindow::event(event);
        ApplyOuterSize();
        return handled;
    }
    default:
        return QMainWindow::event(event);
    }
}

QMenu* FrameWindow::createPopupMenu()
{
    return nullptr;
}

void FrameWindow::closeEvent(QCloseEvent* event)
{
    Document* document = ActiveDocument();
    if (document != nullptr && !document->CanCloseFrame()) {
        event->ignore();
        return;
    }
    event->accept();
    if (document != nullptr) {
        disconnect(document, &Document::TitleChanged, this, &FrameWindow::OnUpdateFrameTitle);
        m_pView->SetDocument(nullptr);
        if (DocTemplate* docTemplate = document->GetDocTemplate())
            docTemplate->CloseDocument();
    }
}

} // namespace fw
