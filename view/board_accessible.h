#pragma once

// The board view for assistive technology (through Qt's accessibility
// interfaces, which reach AT-SPI on Linux): a table named "盤面" of 25
// columns by 25 rows, whose description says whose turn it is (or who has
// won), and whose cells say their column and row, counted from 1 as a
// person counts them, and what they hold, in Japanese words. The keyboard
// cursor's cell is the table's focused cell.
//
// Cells are made on demand and kept, one interface per cell, for as long
// as the board's own interface lives.
//
// The view tells of its changes through the calls below; each does nothing
// while no assistive technology listens, so that a game played without one
// makes no interfaces at all.

#include "game/board_state.h"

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
// The cursor's cell has changed: the focus moves to it.
void CursorMoved(CCorvastinView& view);
// The turn or the winner has changed.
void StateChanged(CCorvastinView& view);

} // namespace board_access
