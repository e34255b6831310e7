#pragma once

// The frame window: a top-level window loaded from one resource number
// (menu, accelerators, icon, title from the document string), holding one
// view as its client and any number of bars.
//
// Every command from the menu, the accelerators or a bar comes here and is
// routed: the active view (which passes it to its document and template),
// then the frame's own table, then the application. A command that no table
// takes does nothing. Between events the idle update enables each menu item,
// accelerator and bar button only while some target on that route takes its
// command.
//
// The title is the window title, " - ", then the document's title, rewritten
// whenever the document's title changes.

#include "framework/command_target.h"
#include "framework/runtime_class.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>

namespace fw {

class ControlBar;
class DocTemplate;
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
// the client and the document to attach it to.
struct CreateContext {
    const RuntimeClass* viewClass = nullptr;
    Document* document = nullptr;
    DocTemplate* docTemplate = nullptr;
};

class FrameWindow : public QMainWindow, public CommandTarget {
    Q_OBJECT
    FW_DECLARE_RUNTIME_CLASS(FrameWindow)

public:
    FrameWindow();
    ~FrameWindow() override;

    // Creates the window from resource `resourceId`: PreCreateWindow, the
    // window with its menu, accelerators and icon, OnCreate (which makes the
    // view from `context`). False when any step fails; no window is left.
    bool LoadFrame(unsigned resourceId, std::uint32_t style, CreateContext* context);

    virtual bool PreCreateWindow(CreateParams& params);
    // 0 to go on, -1 to fail the creation. The base makes the view.
    virtual int OnCreate(const CreateParams& params);

    View* GetActiveView() const { return m_pView; }
    unsigned ResourceId() const { return m_nIDResource; }

    // Runs command `id` along the route; false when nobody took it.
    bool SendCommand(unsigned id);
    bool OnCmdMsg(unsigned id, bool run) override;

    // Docking of bars, by the CBRS_ALIGN_* bits.
    void EnableDocking(std::uint32_t align);
    void DockControlBar(ControlBar* bar);

    // Rewrites the title from the window title and the document title.
    void OnUpdateFrameTitle();
    // Shows a prompt in the message pane of the status bar (empty text for
    // an empty pane); ShowIdleMessage puts the idle text back.
    void SetMessageText(const QString& text);
    void ShowIdleMessage();

    // The idle update: enabled states of actions and bar buttons, lock-key
    // panes.
    void OnIdleUpdate();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    unsigned m_nIDResource = 0;
    std::uint32_t m_style = 0;
    View* m_pView = nullptr;
    CreateContext* m_pContext = nullptr;
};

} // namespace fw
