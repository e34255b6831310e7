#pragma once

// Command targets for the frame tests: a view, document, template,
// application and frame whose tables take whatever ids a test gives them
// and log who ran what. The view always takes the new-file command, as the
// program's board view does with its new-game handler.

#include "framework/bars/status_bar.h"
#include "framework/bars/tool_bar.h"
#include "framework/docview/application.h"
#include "framework/docview/doc_template.h"
#include "framework/docview/document.h"
#include "framework/docview/frame_window.h"
#include "framework/docview/view.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace test {

using CommandLog = std::vector<std::pair<std::string, unsigned>>;
CommandLog& Log();

// True when `ids` holds `id`; logs `who` when the command runs.
bool Take(const std::set<unsigned>& ids, const char* who, unsigned id, bool run);

class TestView : public fw::View {
    FW_DECLARE_RUNTIME_CLASS(TestView)

public:
    static inline std::set<unsigned> takes;
    void OnDraw(fw::DC*) override {}
    bool OnCmdMsg(unsigned id, bool run) override;
    int NewGames() const;
};

class TestDocument : public fw::Document {
public:
    std::set<unsigned> takes;
    bool OnCmdMsg(unsigned id, bool run) override;
};

class TestTemplate : public fw::DocTemplate {
public:
    TestTemplate();
    std::set<unsigned> takes;
    bool OnCmdMsg(unsigned id, bool run) override;
};

class TestApp : public fw::Application {
public:
    TestApp() : fw::Application("Corvastin") {}
    std::set<unsigned> takes;
    bool OnCmdMsg(unsigned id, bool run) override;
};

// A frame with the two bars, made the way the program's main frame makes
// them, and a table of its own.
class TestFrame : public fw::FrameWindow {
    FW_DECLARE_RUNTIME_CLASS(TestFrame)

public:
    TestFrame() { setAttribute(Qt::WA_DeleteOnClose, false); }
    std::set<unsigned> takes;
    unsigned toolBarId = 128;
    fw::StatusBar statusBar;
    fw::ToolBar toolBar;

    bool PreCreateWindow(fw::CreateParams& cs) override;
    int OnCreate(const fw::CreateParams& cs) override;

protected:
    bool OnFrameCmdMsg(unsigned id, bool run) override;
};

// The pieces every frame test needs, wired as a template wires them.
struct FrameSetup {
    TestApp app;
    TestTemplate docTemplate;
    TestDocument document;
    fw::CreateContext context;

    FrameSetup();
    ~FrameSetup();
};

// One real turn of the event loop, so that the idle update runs as it does
// between events (QTest::qWait and processEvents do not reach it).
void RunIdle();

} // namespace test
