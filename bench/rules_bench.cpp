// One accepted click's rules on a mid-game board: TryPlace with commit and
// CheckFour on the cell it filled (the cell is emptied again afterwards).

#include "bench/boards.h"
#include "game/board_state.h"
#include "game/turn.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ClickRules_TryPlaceCheckFour(benchmark::State& state)
{
    CBoardState board;
    bench::FillWithoutLines(board, 12, 3);
    board.m_nPlayers = 3;
    g_nTurn = 3;
    const int row = board.m_nHeight - 13; // the empty cell on top of every stack
    int col = 0;
    int lines = 0;
    for (auto _ : state) {
        const int x = col * CELL_SIZE + 7;
        const int y = row * CELL_SIZE + 13;
        const bool placed = board.TryPlace(x, y, true);
        bool four = placed && board.CheckFour(x / CELL_SIZE, y / CELL_SIZE);
        benchmark::DoNotOptimize(four);
        lines += four;
        board.m_board[col][row] = CELL_EMPTY;
        if (++col == board.m_nWidth) {
            col = 0;
            ++g_nTurn; // every player in turn
        }
    }
    state.counters["lines"] = benchmark::Counter(lines, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ClickRules_TryPlaceCheckFour);

} // namespace
