#include "framework/docview/frame_window.h"

#include "framework/bars/menu_builder.h"
#include "framework/core/command_prompts.h"
#include "framework/core/constants.h"
#include "framework/core/idle_update.h"
#include "framework/core/resources.h"
#include "framework/core/shown_text.h"
#include "framework/docview/application.h"
#include "framework/docview/doc_template.h"
#include "framework/docview/document.h"
#include "framework/docview/view.h"
#include "framework/platform/native_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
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
// the title or to act on it (control characters) shows how.
QString LiteralTitle(const QString& title)
{
    return ShownAsName(title).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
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

// Tool bars in the menu bar's row: no frame or margin around their
// buttons, so the row is no taller than the taller of the menu bar and a
// button.
class RowStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        if (metric == PM_ToolBarFrameWidth || metric == PM_ToolBarItemMargin)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The client size whose device pixels, as Qt rounds a window's size, and
// the frame's come nearest the outer size scaled and rounded the same way;
// of two as near, the smaller. The frame's device pixels need not make a
// whole number of logical ones.
int ScaledSide(int outer, int frame, qreal ratio)
{
    const int wanted = qRound(outer * ratio) - frame;
    const int below = int(wanted / ratio);
    int best = below;
    for (int side : {below, below + 1})
        if (std::abs(qRound(side * ratio) - wanted) < std::abs(qRound(best * ratio) - wanted))
            best = side;
    return best;
}

QSize ScaledClient(QSize outer, QMargins frame, qreal ratio)
{
    return {ScaledSide(outer.width(), frame.left() + frame.right(), ratio),
            ScaledSide(outer.height(), frame.top() + frame.bottom(), ratio)};
}

bool HasEdge(FrameWindow::Layout layout)
{
    return layout == FrameWindow::Layout::Full || layout == FrameWindow::Layout::SharedRow;
}

bool SharesRow(FrameWindow::Layout layout)
{
    return layout == FrameWindow::Layout::SharedRow || layout == FrameWindow::Layout::SharedRowNoEdge;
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
    SetLayout(Layout::Full);
    delete m_menuRow.data();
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
    m_pMenuBar = bar;
    // A command's item: its prompt, its enabled state kept, its command sent.
    auto wire = [this](QAction* action) {
        const unsigned id = ActionCommand(action);
        if (id == 0 || action->menu() != nullptr)
            return;
        action->setStatusTip(CommandPrompt(id));
        m_menuActions.append(action);
        connect(action, &QAction::triggered, this, [this, id] { SendCommand(id); });
    };
    for (QMenu* popup : bar->findChildren<QMenu*>()) {
        connect(popup, &QMenu::aboutToShow, this,
                [this, popup] { UpdateCommandActions(*this, popup->actions()); });
        for (QAction* action : popup->actions())
            wire(action);
    }
    // Items right on the bar, outside any popup.
    for (QAction* action : bar->actions())
        wire(action);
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
    return OnBarCmdMsg(id, run);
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
    UpdateBars();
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
    QSize client = (m_outerSize - margins).expandedTo(QSize(1, 1));
    if (const QWindow* window = windowHandle(); isVisible() && window != nullptr
        && window->devicePixelRatio() != 1.0)
        client = ScaledClient(m_outerSize, NativeFrameMargins(window), window->devicePixelRatio())
                     .expandedTo(QSize(1, 1));
    if (resizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(client);
    } else {
        setFixedSize(client);
    }
    FitContent();
}

void FrameWindow::FitContent()
{
    const QSize wanted = m_pView != nullptr ? m_pView->ContentSize() : QSize();
    if (wanted.isEmpty())
        return;
    for (Layout layout : {Layout::Full, Layout::NoEdge, Layout::SharedRow, Layout::SharedRowNoEdge}) {
        SetLayout(layout);
        this->layout()->activate();
        // The view fills what its edge leaves of the client widget.
        const QWidget* client = centralWidget();
        const QSize room = client->contentsRect().size();
        if (room.width() >= wanted.width() && room.height() >= wanted.height())
            return;
    }
}

void FrameWindow::SetLayout(Layout layout)
{
    if (layout == m_layout)
        return;
    if (auto* edge = qobject_cast<QFrame*>(centralWidget()); edge != nullptr && static_cast<QWidget*>(edge) != m_pView.data())
        edge->setFrameStyle(HasEdge(layout) ? QFrame::WinPanel | QFrame::Sunken : QFrame::NoFrame);

    QList<QToolBar*> top;
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (bar != m_menuRow && !bar->isFloating() && toolBarArea(bar) == Qt::TopToolBarArea)
            top.append(bar);
    if (SharesRow(layout) && !SharesRow(m_layout) && m_pMenuBar != nullptr) {
        if (m_menuRow == nullptr) {
            m_menuRow = new QToolBar(this);
            m_menuRow->setObjectName(QStringLiteral("MenuRow"));
            m_menuRow->setMovable(false);
            m_menuRow->setFloatable(false);
            m_menuRow->setAllowedAreas(Qt::TopToolBarArea);
            m_menuRow->setStyle(new RowStyle);
            m_menuRow->style()->setParent(m_menuRow);
            // The row holds the menu bar through a widget of its own, which
            // it owns, so the menu bar can go back to the frame.
            m_menuHolder = new QWidget;
            auto* holder = new QHBoxLayout(m_menuHolder);
            holder->setContentsMargins(0, 0, 0, 0);
            m_menuRow->addWidget(m_menuHolder);
        }
        m_menuHolder->layout()->addWidget(m_pMenuBar);
        if (top.isEmpty())
            addToolBar(Qt::TopToolBarArea, m_menuRow);
        else
            insertToolBar(top.first(), m_menuRow);
        m_menuRow->show();
        m_pMenuBar->show();
        for (QToolBar* bar : top) {
            auto* style = new RowStyle;
            bar->setStyle(style);
            style->setParent(bar);
        }
    } else if (!SharesRow(layout) && SharesRow(m_layout) && m_pMenuBar != nullptr) {
        removeToolBar(m_menuRow);
        setMenuWidget(m_pMenuBar);
        m_pMenuBar->show();
        for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
            if (auto* style = dynamic_cast<RowStyle*>(bar->style()); style != nullptr && bar != m_menuRow) {
                bar->setStyle(nullptr);
                delete style;
            }
        }
    }
    m_layout = layout;
}

bool FrameWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::WindowStateChange: {
        bool handled = BarHost::event(event);
        ApplyOuterSize();
        return handled;
    }
    case QEvent::Resize: {
        bool handled = BarHost::event(event);
        // Some managers carry out a client's or a pager's resize request
        // (_NET_MOVERESIZE_WINDOW) whatever the size hints say: a window
        // that cannot be resized takes its size back at once.
        // A size the window was put back from once and that comes back is
        // the manager's last word (a rounding of its own, say): no fight.
        const QSize fixed = minimumSize();
        if (size() == fixed)
            m_heldFrom = QSize();
        if (m_bCreated && (m_style & WS_THICKFRAME) == 0 && fixed == maximumSize()
            && !fixed.isEmpty() && size() != fixed && size() != m_heldFrom) {
            m_heldFrom = size();
            QMetaObject::invokeMethod(this, [this] {
                if (minimumSize() == maximumSize() && size() != minimumSize())
                    resize(minimumSize());
            }, Qt::QueuedConnection);
        }
        return handled;
    }
    default:
        return BarHost::event(event);
    }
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
