#pragma once

// The board view: shows the board of the game state it inherits and takes
// the clicks that play it.
//
// Pixels are those of the client area, origin top left, y downwards; the
// cell in column i, row j has its top left corner at (20 i, 20 j). The board
// is a white square with a light grey grid whose last lines lie one pixel
// beyond it; each block is a 19 x 19 square, outlined black, inside its
// cell's grid lines. DrawGrid and DrawBlocks draw through their own client
// contexts, so what they draw is on the screen when they return, also when
// called from a handler rather than a paint request. DrawBlocks only paints
// over what is there: an emptied cell keeps its old block until DrawGrid.
//
// The game cycle: a left click places the current player's block (the turn
// counter g_nTurn advances after every placement); a block that completes a
// line ends the game with the message "終了" and starts the next one at
// once. A new game (command 57600) clears the board, shows it empty and asks
// for the opponents; the game then starts with the counter at 3, or at 4
// when it was started by the end of a won game. Every modal window opens
// over a board that is already on the screen.

#include "framework/view.h"
#include "game/board_state.h"

class CCorvastinView : public fw::View, public CBoardState {
    Q_OBJECT
    FW_DECLARE_RUNTIME_CLASS(CCorvastinView)

public:
    CCorvastinView();
    ~CCorvastinView() override;

    // Ignores `dc`: sets the board size and draws grid and blocks whole.
    // Draws nothing while no document is attached.
    void OnDraw(fw::DC* dc) override;

    // The white board square and its grid; wipes every block shown.
    void DrawGrid();
    // A block for every cell holding player code 0, 1 or 2.
    void DrawBlocks();

    void OnLButtonDown(unsigned flags, QPoint point) override;
    // The new-game sequence; runs whatever way the setup dialog closes.
    void OnFileNew();
    // The end-of-game sequence, run from the click that completed a line.
    void EndGame();

    bool OnCmdMsg(unsigned id, bool run) override;
};
