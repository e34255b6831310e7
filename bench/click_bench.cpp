// One click that places a block on a board of 600 blocks: the rules,
// DrawBlocks of the whole board and the synchronous repaint of the block.
//
// - BM_Click_PressToScreen_600Blocks: from the press event sent to the view
//   to the new pixels in the window, in process (any platform; offscreen by
//   default).
// - BM_Click_PressToXServer_600Blocks: on an X server (QT_QPA_PLATFORM=xcb,
//   under tests/harness/xserver.py): from the button going down in the server
//   (XTest, on a connection of the benchmark's own) until the server has
//   done everything the program sent it, the block's pixels included (a
//   round trip on the program's connection, which the server answers after
//   the requests before it). Between lie what a person's click goes
//   through: the event to the program, Qt's reading and dispatch of it, the
//   handler and the image put.
//
// Between clicks, outside the timing, the block is taken away again and its
// cell painted empty on the screen too: a block left drawn would make the
// next click in that cell change no pixel, and so show nothing.

#include "bench/boards.h"
#include "framework/drawing/drawing.h"
#include "game/turn.h"
#include "tests/support/four_in_a_row.h"
#include "view/corvastin_view.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QDeadlineTimer>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <vector>

namespace {

// Counts the paint events and button releases a widget receives, and keeps
// the region of the last paint.
class Events : public QObject {
public:
    explicit Events(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted = static_cast<QPaintEvent*>(event)->region();
        }
        releases += event->type() == QEvent::MouseButtonRelease;
        return false;
    }
    long paints = 0;
    long releases = 0;
    QRegion painted;
};

// A shown board view with 600 blocks (rows 1-24; row 0 is free) and the
// columns where the current player's block on top completes no line, so
// that a click there does not end the game.
struct ClickBoard {
    explicit ClickBoard(benchmark::State& state)
    {
        view.resize(501, 501);
        view.show();
        view.activateWindow();
        if (!QTest::qWaitForWindowActive(&view)) {
            state.SkipWithError("the board view did not show");
            return;
        }
        bench::FillWithoutLines(view, 24, 3);
        view.m_nPlayers = 3;
        g_nTurn = 3;
        view.DrawGrid();
        view.DrawBlocks();
        player = g_nTurn % view.m_nPlayers;
        for (int col = 0; col < view.m_nWidth; ++col) {
            view.m_board[col][0] = player;
            if (!test::FourThrough(view, col, 0, player))
                columns.push_back(col);
            view.m_board[col][0] = CELL_EMPTY;
        }
        if (columns.empty())
            state.SkipWithError("no column to click in");
    }

    // The column of the next click.
    int Next()
    {
        const int col = columns[next];
        if (++next == columns.size())
            next = 0;
        return col;
    }

    // Whether the click placed its block; then takes it away again, on the
    // screen too.
    bool Undo(int col)
    {
        const bool placed = view.m_board[col][0] == player;
        view.m_board[col][0] = CELL_EMPTY;
        --g_nTurn;
        const fw::Pen whitePen(fw::PS_SOLID, 1, fw::RGB(255, 255, 255));
        const fw::Brush whiteBrush(fw::RGB(255, 255, 255));
        fw::ClientDC dc(&view);
        dc.SelectObject(&whitePen);
        dc.SelectObject(&whiteBrush);
        dc.Rectangle(col * CELL_SIZE + 1, 1, col * CELL_SIZE + CELL_SIZE, CELL_SIZE);
        dc.SelectObject(static_cast<const fw::Pen*>(nullptr));
        dc.SelectObject(static_cast<const fw::Brush*>(nullptr));
        return placed;
    }

    static QRegion Block(int col) { return QRegion(col * CELL_SIZE + 1, 1, CELL_SIZE - 1, CELL_SIZE - 1); }

    CCorvastinView view;
    int player = 0;
    std::vector<int> columns;
    std::size_t next = 0;
};

// Ends the benchmark with an error unless every click placed its block and
// was painted, the block alone (and every emptied cell too).
void Check(benchmark::State& state, long placed, const Events& events)
{
    if (placed != long(state.iterations()))
        state.SkipWithError("a click did not place its block");
    else if (events.paints != 2 * long(state.iterations()))
        state.SkipWithError("a click did not reach the screen, or more than the block did");
}

void BM_Click_PressToScreen_600Blocks(benchmark::State& state)
{
    ClickBoard board(state);
    if (board.columns.empty())
        return;
    const Events events(&board.view);
    long placed = 0;
    for (auto _ : state) {
        const int col = board.Next();
        const QPointF at(col * CELL_SIZE + 10, 10);
        QMouseEvent press(QEvent::MouseButtonPress, at, board.view.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&board.view, &press);

        state.PauseTiming();
        const bool blockAlone = events.painted == ClickBoard::Block(col);
        placed += board.Undo(col);
        if (!blockAlone) {
            state.SkipWithError("the click repainted more than its block");
            break;
        }
        state.ResumeTiming();
    }
    if (!state.error_occurred())
        Check(state, placed, events);
}
BENCHMARK(BM_Click_PressToScreen_600Blocks);

void BM_Click_PressToXServer_600Blocks(benchmark::State& state)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* const program = x11 != nullptr ? x11->display() : nullptr;
    if (program == nullptr) {
        state.SkipWithError("needs an X server: QT_QPA_PLATFORM=xcb under tests/harness/xserver.py");
        return;
    }
    ClickBoard board(state);
    if (board.columns.empty())
        return;
    Display* const hand = XOpenDisplay(nullptr);
    Events events(&board.view);
    // A wait that is not answered ends the benchmark rather than hanging
    // it; the timer only wakes the loop to look at the deadline.
    QTimer wake;
    wake.start(100);
    bool late = false;
    const auto processUntil = [&](auto done) {
        QDeadlineTimer deadline(5000);
        while (!done() && !late) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            late = deadline.hasExpired();
        }
    };
    long placed = 0;
    // Over all runs of the benchmark: the press after the last one of a run
    // is the first of the next.
    static int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The pointer onto the cell first, and what its move brings
        // handled: the server sent it before it answers the program's
        // round trip. Successive presses lie more than the double-click
        // distance apart, also in one column, or the second would be a
        // double click, which places nothing.
        const int col = board.Next();
        const QPoint at = board.view.mapToGlobal(QPoint(col * CELL_SIZE + (++k % 2 ? 3 : 16), 10));
        XTestFakeMotionEvent(hand, -1, at.x(), at.y(), 0);
        XSync(hand, False);
        XSync(program, False);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const long paints = events.paints;
        state.ResumeTiming();

        XTestFakeButtonEvent(hand, 1, True, 0);
        XFlush(hand);
        processUntil([&] { return events.paints > paints; });
        XSync(program, False);

        state.PauseTiming();
        const bool blockAlone = events.painted == ClickBoard::Block(col);
        const long releases = events.releases;
        XTestFakeButtonEvent(hand, 1, False, 0);
        XSync(hand, False);
        processUntil([&] { return events.releases > releases; });
        placed += board.Undo(col);
        if (late || !blockAlone) {
            state.SkipWithError(late ? "the program did not answer a press or a release"
                                     : "the click repainted more than its block");
            break;
        }
        state.ResumeTiming();
    }
    XCloseDisplay(hand);
    if (!state.error_occurred())
        Check(state, placed, events);
}
BENCHMARK(BM_Click_PressToXServer_600Blocks)->UseRealTime();

} // namespace
