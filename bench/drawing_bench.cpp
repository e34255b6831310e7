// A whole paint of a full board, as after a new game, an expose or a
// restore: the erase, DrawGrid, DrawBlocks of 625 blocks and the repaint
// that puts the whole view in the window.

#include "bench/boards.h"
#include "framework/docview/document.h"
#include "view/corvastin_view.h"

#include <QTest>

#include <benchmark/benchmark.h>

namespace {

void BM_Paint_625Blocks(benchmark::State& state)
{
    fw::Document document;
    CCorvastinView view;
    view.SetDocument(&document);
    view.resize(501, 501);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        state.SkipWithError("the board view did not show");
        return;
    }
    bench::FillWithoutLines(view, 25, 3);
    for (auto _ : state) {
        view.repaint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Paint_625Blocks);

} // namespace
