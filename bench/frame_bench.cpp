// The idle update runs on every turn of the event loop, so its cost is paid
// per event batch: the main frame's whole update (menu items, accelerators,
// the tool-bar button, the lock-key panes). On the offscreen platform the
// lock keys cannot be read and cost nothing; run with QT_QPA_PLATFORM=xcb
// on an X server to include the round trip that reads them.

#include "app/main_frame.h"
#include "framework/core/resources.h"
#include "framework/docview/document.h"
#include "res/program_resources.h"
#include "res/resource.h"
#include "view/corvastin_view.h"

#include <QTest>

#include <benchmark/benchmark.h>

namespace {

void BM_MainFrame_IdleUpdate(benchmark::State& state)
{
    fw::SetResourceModule(&ProgramResources());
    fw::Document document;
    fw::CreateContext context;
    context.viewClass = &CCorvastinView::classCCorvastinView;
    context.document = &document;
    CMainFrame frame;
    frame.setAttribute(Qt::WA_DeleteOnClose, false);
    if (!frame.LoadFrame(IDR_MAINFRAME, fw::WS_OVERLAPPEDWINDOW | fw::FWS_ADDTOTITLE, context)) {
        state.SkipWithError("the main frame could not be made");
        return;
    }
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame)) {
        state.SkipWithError("the main frame did not show");
        return;
    }
    for (auto _ : state)
        frame.OnIdleUpdate();
}
BENCHMARK(BM_MainFrame_IdleUpdate);

} // namespace
