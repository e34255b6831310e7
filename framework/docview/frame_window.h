#pragma once

// The frame window: a top-level window loaded from one resource number
// (menu, accelerators, icon, title from the document string), holding one
// view as its client and any number of bars, which it hosts
// (framework/bars/bar_host.h).
//
// Every command from the menu, the accelerators or a bar comes here and is
// routed: the active view
// (which passes it to its document and template), then the frame's own
// table (the bar commands), then the application. A command that no table
// takes does nothing. A derived frame adds entries by overriding
// OnFrameCmdMsg, not OnCmdMsg, so that the view keeps the first word.
// Between events the idle update enables each menu item, accelerator and bar
// button only while some target on that route takes its command.
//
// The view's PreCreateWindow decides its edge: with a sunken client edge the
// frame's central widget is a 2-pixel sunken panel holding the view, which
// takes what the panel leaves inside.
//
// The window's size in CreateParams is its outer size, the window manager's
// frame included; without WS_THICKFRAME the window cannot be resized and
// keeps that outer size once the frame's size is known (after it is shown).
// The menu bar is always inside the window, also where the desktop offers a
// global menu.
//
// The room inside that outer size goes to the view first: where the view's
// content (View::ContentSize) would not fit whole, the frame takes the
// first of these layouts that makes it fit, or the last one:
//   Full             the menu bar, the tool bars, the view's edge as asked;
//   NoEdge           the same without the view's edge;
//   SharedRow        the tool bars docked at the top share the menu bar's
//                    row, each no taller than its buttons (they stay
//                    dockable); the view's edge as asked;
//   SharedRowNoEdge  the same without the view's edge.
// Full is the layout wherever the room allows it: nothing moves there.
// The choice is made again whenever the manager's frame changes.
//
// The title is the window title, " - ", then the document's title, rewritten
// whenever the document's title changes.
//
// A frame deletes itself once its window is closed (Qt::WA_DeleteOnClose);
// one that the caller owns otherwise clears that attribute. Closing the
// frame closes its document: the view lets go of it and the document's
// template puts it aside.

#include "framework/bars/bar_host.h"
#include "framework/core/runtime_class.h"

#include <QPointer>
#include <QSize>
#include <QString>

#include <cstdint>

class QAction;
class QMenuBar;
class QToolBar;

namespace fw {

class Document;
class View;
struct RuntimeClass;

// The creation parameters PreCreateWindow may change. Sizes are the outer
// size of the window, frame included.
struct CreateParams {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int x = -1; // -1: the system's default position
    int y = -1;
    int cx = 0; // 0: the system's default size
    int cy = 0;
    QString title;
};

// What a document template hands its new frame: the view class to make as
// the client (none: a frame without a view) and the document to attach it to.
struct CreateContext {
    const RuntimeClass* viewClass = nullptr;
    QPointer<Document> document;
};

class FrameWindow : public BarHost {
    Q_OBJECT
    FW_DECLARE_RUNTIME_CLASS(FrameWindow)

public:
    FrameWindow();
    ~FrameWindow() override;

    // Creates the window from resource `resourceId`: PreCreateWindow, the
    // window with its menu, accelerators and icon, OnCreate (which makes the
    // view from a copy of `context`). False when any step fails; no window
    // is left. The window is not shown.
    bool LoadFrame(unsigned resourceId, std::uint32_t style, const CreateContext& context = {});

    // May change the parameters LoadFrame filled in (style, default position
    // and size, title from the document string); the base changes nothing.
    // False stops the creation.
    virtual bool PreCreateWindow(CreateParams& params);
    // 0 to go on, -1 to fail the creation. The base makes the view.
    virtual int OnCreate(const CreateParams& params);

    enum class Layout { Full, NoEdge, SharedRow, SharedRowNoEdge };
    Layout GetLayout() const { return m_layout; }

    View* GetActiveView() const;
    // The window-title part of the title bar.
    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title);

    bool OnCmdMsg(unsigned id, bool run) override;

    // Rewrites the title from the window title and the document title.
    void OnUpdateFrameTitle();

    // Gives the window the keyboard: at once when it is on the screen,
    // else right after its first paint. Asking for the focus waits for the
    // display server's answer, which over a remote link would hold the
    // first paint up by a round trip.
    void ActivateOnceExposed();

    // The idle update: enabled states of actions and bar buttons, lock-key
    // panes, a pending activation.
    void OnIdleUpdate();

protected:
    // The frame's own command table: the bar commands.
    virtual bool OnFrameCmdMsg(unsigned id, bool run);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu(unsigned resourceId);
    void ApplyOuterSize();
    // The first layout in which the view's content fits, or the last.
    void FitContent();
    void SetLayout(Layout layout);
    void DestroyWindowParts();
    Document* ActiveDocument() const;

    unsigned m_nIDResource = 0;
    std::uint32_t m_style = 0;
    QString m_strTitle;
    QSize m_outerSize;
    QSize m_appliedMargins{-1, -1};
    QSize m_heldFrom; // the last size a resize request left the window at
    bool m_bCreated = false;
    bool m_activatePending = false;
    QPointer<View> m_pView;
    CreateContext m_context;
    Layout m_layout = Layout::Full;
    // The row the menu bar shares with the top tool bars, and the menu bar.
    QPointer<QToolBar> m_menuRow;
    QPointer<QWidget> m_menuHolder;
    QPointer<QMenuBar> m_pMenuBar;
    QList<QAction*> m_menuActions;
    QList<QAction*> m_accelerators;
};

} // namespace fw
