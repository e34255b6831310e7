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
// belongs to none. The words are separated by spaces, not by punctuation a
// screen reader would read out.
//
// Cells are made on demand and kept, one interface per cell, for as long
// as the board's own interface lives; each thing told makes a new
// interface, and the one before it goes.
//
// The view tells of its changes through the calls below; each does nothing
// while no assistive technology listens, so that a game played without one
// makes no interfaces at all.

#include "game/board_state.h"

#include <QString>

#include <array>
#include <optional>

class CCorvastinView;

namespace board_access {

// Makes Qt ask here for a board view's interface; once is enough.
void Install();

// The cells as they are now, for CellsChanged; nothing while no assistive
// technology listens.
using Cells = std::optional<std::array<int, BOARD_COLUMNS * BOARD_ROWS>>;
Cells Snapshot(const CCorvastinView& view);
// Tells of every cell that holds something else than `before`.
void CellsChanged(CCorvastinView& view, const Cells& before);
// The cursor's cell has changed: tells the cell it now marks.
void CursorMoved(CCorvastinView& view);
// A block of `player` has gone to the cell in `column`, `row`: tells where,
// and whose turn it is now or, once the game has a winner, who won.
void Placed(CCorvastinView& view, int column, int row, int player);
// A key asked for a block in `column`, which takes no more.
void Refused(CCorvastinView& view, int column);
// The turn or the winner has changed.
void StateChanged(CCorvastinView& view);
// What the box that ends a won game says to a listener: who won, with the
// box's own word.
QString EndWords(const CCorvastinView& view);

} // namespace board_access
