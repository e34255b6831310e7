// One click that places a block on a board of 600 blocks, from the press
// event reaching the view to the new pixels being in the window: the rules,
// DrawBlocks of the whole board and the synchronous repaint of the block.
// Between clicks, outside the timing, the block is taken away again and its
// cell painted empty on the screen too: a block left drawn would make the
// next click in that cell change no pixel, and so show nothing.

#include "bench/boards.h"
#include "framework/drawing.h"
#include "game/turn.h"
#include "tests/support/four_in_a_row.h"
#include "view/corvastin_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Counts the paint events a widget receives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
    long count = 0;
};

void BM_Click_PressToScreen_600Blocks(benchmark::State& state)
{
    CCorvastinView view;
    view.resize(501, 501);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        state.SkipWithError("the board view did not show");
        return;
    }
    bench::FillWithoutLines(view, 24, 3); // rows 1-24; row 0 is free
    view.m_nPlayers = 3;
    g_nTurn = 3;
    view.DrawGrid();
    view.DrawBlocks();

    // Columns where the current player's block on top completes no line:
    // the click must not end the game.
    const int player = g_nTurn % view.m_nPlayers;
    std::vector<int> columns;
    for (int col = 0; col < view.m_nWidth; ++col) {
        view.m_board[col][0] = player;
        if (!test::FourThrough(view, col, 0, player))
            columns.push_back(col);
        view.m_board[col][0] = CELL_EMPTY;
    }
    if (columns.empty()) {
        state.SkipWithError("no column to click in");
        return;
    }

    const fw::Pen whitePen(fw::PS_SOLID, 1, fw::RGB(255, 255, 255));
    const fw::Brush whiteBrush(fw::RGB(255, 255, 255));
    const PaintCount paints(&view);
    std::size_t next = 0;
    int placed = 0;
    for (auto _ : state) {
        const int col = columns[next];
        const QPointF at(col * CELL_SIZE + 10, 10);
        QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);

        state.PauseTiming();
        placed += view.m_board[col][0] == player;
        view.m_board[col][0] = CELL_EMPTY;
        --g_nTurn;
        {
            fw::ClientDC dc(&view);
            dc.SelectObject(&whitePen);
            dc.SelectObject(&whiteBrush);
            dc.Rectangle(col * CELL_SIZE + 1, 1, col * CELL_SIZE + CELL_SIZE, CELL_SIZE);
            dc.SelectObject(static_cast<const fw::Pen*>(nullptr));
            dc.SelectObject(static_cast<const fw::Brush*>(nullptr));
        }
        if (++next == columns.size())
            next = 0;
        state.ResumeTiming();
    }
    if (placed != int(state.iterations()))
        state.SkipWithError("a click did not place its block");
    // Every click and every emptied cell was painted on the screen.
    else if (paints.count != 2 * long(state.iterations()))
        state.SkipWithError("a click did not reach the screen");
}
BENCHMARK(BM_Click_PressToScreen_600Blocks);

} // namespace
