#pragma once

// The board view for assistive technology (through Qt's accessibility
// interfaces, which reach AT-SPI on Linux): a table named "盤面" of 25
// columns by 25 rows, whose description says whose turn it is (or who has
// won), and whose cells say their column and row, counted from 1 as a
// person counts them, and what they hold, in Japanese words. The keyboard
// cursor's cell is the table's focused cell.
//
// What a key did is told through the focus: the focus goes to a new cell
// of the table's own, outside its rows and columns, named by what there is
// to say (the cell the cursor now marks, where a block went and whose turn
// it is, who won, a column that takes no more). A screen reader speaks the
// name of what takes the focus, and only that: it reads a whole row when
// the focus moves to a cell of another row, and a cell outside the rows
// belongs to none. With Qt 6.8 and later that cell sits inside the cell it
// is about, so that a screen reader's table commands start from there. The
// words are separated by spaces, not by punctuation a screen reader would
// read out.
//
// Cells are made on demand and kept, one interface per cell, for as long
// as the board's own interface lives; each thing told makes a new
// interface, and the one before it goes.
//
// The view tells of its changes through the calls below; each does nothing
// while no assistive technology listens, so that a game played without one
// makes no interfaces at all. What is told is read through BoardShown, which
// the view implements: this side knows nothing else of it.

#include "game/board_state.h"

#include <QPoint>
#include <QString>

#include <array>
#include <optional>

class QWidget;

namespace accessible_board {

// What a board view shows, read-only, as this side reads it.
class BoardShown {
public:
    // The widget that shows the board and takes its keys.
    virtual QWidget& BoardWidget() = 0;
    virtual const QWidget& BoardWidget() const = 0;
    // The code `column`, `row` holds (game/board_state.h), on the board
    // proper.
    virtual int CellCode(int column, int row) const = 0;
    // The cell the keyboard cursor marks, (-1, -1) while it is hidden.
    virtual QPoint CursorCell() const = 0;
    virtual int PlayerCount() const = 0;
    // The player whose block the next placement sets.
    virtual int Turn() const = 0;
    // The player whose line has ended the game, -1 while a game is in play.
    virtual int Winner() const = 0;
    // The cell of the block that won, while Winner() is set.
    virtual QPoint WinningBlock() const = 0;
    // The board's pixel shown at the widget's top left corner.
    virtual QPoint ShownOrigin() const = 0;

protected:
    ~BoardShown() = default;
};

// Makes Qt ask here for a board view's interface; once is enough.
void Install();

// The cells as they are now, for CellsChanged; nothing while no assistive
// technology listens.
using CellsSeen = std::optional<std::array<int, BOARD_COLUMNS * BOARD_ROWS>>;
CellsSeen Snapshot(const BoardShown& view);
// Tells of every cell that holds something else than `before`.
void CellsChanged(BoardShown& view, const CellsSeen& before);
// The cursor's cell has changed: tells the cell it now marks.
void CursorMoved(BoardShown& view);
// A block of `player` has gone to the cell in `column`, `row`: tells where,
// and whose turn it is now or, once the game has a winner, who won.
void Placed(BoardShown& view, int column, int row, int player);
// A key asked for a block in `column`, which takes no more.
void Refused(BoardShown& view, int column);
// The review point has reached `cell` of the cursor's column: tells the
// cell with what it holds ("12列 24行 シアン", "12列 20行 空き").
void Reviewed(BoardShown& view, QPoint cell);
// A key asked to go past an edge of the board: tells the edge, by the
// cursor's column ("1列 左端", "25列 右端") or, up and down, by the cell
// reviewed in `row` ("12列 1行 上端", "12列 25行 下端").
enum class Edge { Left, Right, Top, Bottom };
void AtEdge(BoardShown& view, Edge edge, int row = -1);
// Tab on the board, which keeps the focus: tells whose turn it is (or who
// has won) and the cell the cursor marks, if it shows ("2人対戦 黄色の番
// 13列 25行").
void TabbedTo(BoardShown& view);
// Up or Down with no cursor shown, and so no column to review: tells how to
// choose one.
void NoColumn(BoardShown& view);
// The turn or the winner as the board's description says it.
QString StateWords(const BoardShown& view);
// The turn or the winner has changed: tells a client that does not follow
// the board's keyboard focus. The board, while it has the focus, tells by
// the focus; a screen reader would be handed the board, not the words.
void StateChanged(BoardShown& view);
// What the box that ends a won game says to a listener: where the winning
// block went and who won, with the box's own word ("終了 2列 22行にシアン
// シアンの勝ち").
QString EndWords(const BoardShown& view);

} // namespace accessible_board
