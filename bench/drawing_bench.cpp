// Drawing figures against the baseline fill of the 500 x 500 backing image.
//
// "Image" figures draw into a view that is not shown, so they are the
// drawing alone; "OnScreen" figures use a shown view and include the
// synchronous repaint that puts the pixels in the window.

#include "bench/boards.h"
#include "view/corvastin_view.h"

#include <QImage>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

void BM_Baseline_Fill500x500(benchmark::State& state)
{
    QImage image(500, 500, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(qRgb(255, 255, 255));
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Baseline_Fill500x500);

// A board view of the board's size plus its last grid lines.
struct Board {
    explicit Board(bool shown)
    {
        view.resize(501, 501);
        if (shown) {
            view.show();
            if (!QTest::qWaitForWindowExposed(&view))
                qFatal("the board view did not show");
        }
    }
    CCorvastinView view;
};

void DrawGrid(benchmark::State& state, bool shown)
{
    Board board(shown);
    for (auto _ : state) {
        board.view.DrawGrid();
        benchmark::ClobberMemory();
    }
}

void DrawBlocksFull(benchmark::State& state, bool shown)
{
    Board board(shown);
    bench::FillWithoutLines(board.view, 25, 3);
    for (auto _ : state) {
        board.view.DrawBlocks();
        benchmark::ClobberMemory();
    }
}

// The other extreme: every block changes colour at every call (two boards
// whose codes differ everywhere, drawn in turn), so every inside is written.
void BM_DrawBlocks625_Recolour_Image(benchmark::State& state)
{
    Board board(false);
    bench::FillWithoutLines(board.view, 25, 3);
    int codes[2][BOARD_COLUMNS][BOARD_ROWS];
    for (int i = 0; i < BOARD_COLUMNS; ++i) {
        for (int j = 0; j < BOARD_ROWS; ++j) {
            codes[0][i][j] = board.view.m_board[i][j];
            codes[1][i][j] = (board.view.m_board[i][j] + 1) % 3;
        }
    }
    int turn = 0;
    for (auto _ : state) {
        for (int i = 0; i < BOARD_COLUMNS; ++i)
            for (int j = 0; j < BOARD_ROWS; ++j)
                board.view.m_board[i][j] = codes[turn][i][j];
        board.view.DrawBlocks();
        benchmark::ClobberMemory();
        turn ^= 1;
    }
}
BENCHMARK(BM_DrawBlocks625_Recolour_Image);

void BM_DrawGrid_Image(benchmark::State& state)
{
    DrawGrid(state, false);
}
BENCHMARK(BM_DrawGrid_Image);

void BM_DrawBlocks625_Image(benchmark::State& state)
{
    DrawBlocksFull(state, false);
}
BENCHMARK(BM_DrawBlocks625_Image);

void BM_DrawGrid_OnScreen(benchmark::State& state)
{
    DrawGrid(state, true);
}
BENCHMARK(BM_DrawGrid_OnScreen);

void BM_DrawBlocks625_OnScreen(benchmark::State& state)
{
    DrawBlocksFull(state, true);
}
BENCHMARK(BM_DrawBlocks625_OnScreen);

} // namespace
