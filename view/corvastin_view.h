#pragma once

// The board view: shows the board of the game state it inherits and takes
// the clicks and keys that play it.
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
// once. A new game (ID_FILE_NEW) clears the board, shows it empty and asks
// for the opponents; the game then starts with the counter at 3, or at 4
// when it was started by the end of a won game. Every modal window opens
// over a board that is already on the screen.
//
// The keyboard plays as the mouse does. Left and Right (Home, End) choose a
// column (Up and Down review its cells one by one, for assistive
// technology; nothing shows), and a cursor outlines the cell of it that a block can go to, the
// one above its top block (the top cell, for a full column), in the colour of
// the player whose turn it is; Space or Enter is a click in that cell. The
// cursor shows with the first of these keys (Left and Right in the middle
// column, Home and End in the first and last one; Space and Enter only show
// it) and goes at a mouse press and at a new game. It is an overlay
// (framework/drawing/overlay.h): it never touches the canvas the drawing
// writes. Keys with Shift, Ctrl, Alt or Meta held are not the board's, nor
// are the repeats of a Space or Enter held down.
//
// Assistive technology sees the board as a table of its cells, the
// cursor's cell the focused one (view/board_accessible.h), which reads the
// board through accessible_board::BoardShown.

#include "framework/docview/view.h"
#include "game/board_state.h"
#include "view/board_accessible.h"

#include <QPoint>

#include <functional>
#include <vector>

class CCorvastinView : public fw::View, public CBoardState, public accessible_board::BoardShown {
    Q_OBJECT
    FW_DECLARE_RUNTIME_CLASS(CCorvastinView)

public:
    CCorvastinView();
    ~CCorvastinView() override;

    // Ignores `dc`: sets the board size and draws grid and blocks whole.
    // Draws nothing while no document is attached.
    void OnDraw(fw::DC* dc) override;
    // The board's 25 x 25 cells.
    QSize ContentSize() const override;

    // The white board square and its grid; wipes every block shown.
    void DrawGrid();
    // A block for every cell holding player code 0, 1 or 2.
    void DrawBlocks();

    void OnLButtonDown(unsigned flags, QPoint point) override;
    // What a click at `point` does to the game, for the mouse and the keys
    // alike: a placement, its drawing and, after a line, the end of game.
    void PlaceAt(QPoint point);
    // The new-game sequence; runs whatever way the setup dialog closes.
    void OnFileNew();
    // The end-of-game sequence, run from the click that completed a line.
    void EndGame();

    bool OnCmdMsg(unsigned id, bool run) override;

    // The cell the keyboard cursor marks, (-1, -1) while it is hidden.
    QPoint CursorCell() const override { return m_cursorCell; }
    // The player whose line has ended the game, until the next one begins;
    // -1 while a game is in play.
    int Winner() const override { return m_nWinner; }
    // The cell of the block that won, while Winner() is set.
    QPoint WinningBlock() const override { return m_winningBlock; }

    // The rest of what assistive technology reads of the board.
    QWidget& BoardWidget() override { return *this; }
    const QWidget& BoardWidget() const override { return *this; }
    int CellCode(int column, int row) const override { return m_board[column][row]; }
    int PlayerCount() const override { return m_nPlayers; }
    int Turn() const override { return CurrentPlayer(); }
    QPoint ShownOrigin() const override { return ScrollOrigin(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Tab finds no other control in the board's window and leaves the
    // focus where it is: assistive technology then hears where the game
    // stands.
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Runs `handler` now, or, while a handler of the board is running (a
    // click's placement with the box and the next game's dialog inside it,
    // a new game with its dialog), once that one has returned. A modal
    // window's loop goes on delivering what came in with the event that
    // closed it before its exec() returns (with assistive technology on,
    // Qt hands every key back through the event queue, so a burst of input
    // lands there): served at once, a click or a new game would run inside
    // the handler that is ending a game.
    void Serve(std::function<void()> handler);
    // Up or Down: the review point one cell along the cursor's column.
    void Review(int step);
    // A key of the board's own, as it is served.
    void BoardKey(int key, bool autoRepeat);

    // The cursor in `column`, at its cell as the board now stands; -1 hides
    // it. With `tell`, assistive technology hears of a new cell.
    void SetCursor(int column, bool tell = true);
    // ClearBoard, told to assistive technology.
    void ClearCells();

    int m_nCursorColumn = -1;
    QPoint m_cursorCell{-1, -1};
    // The cell Up and Down have reached in the cursor's column; -1 while
    // they have not moved it off the cursor's cell.
    int m_nReviewRow = -1;
    int m_nWinner = -1;
    QPoint m_winningBlock{-1, -1};
    int m_nHandling = 0;
    std::vector<std::function<void()>> m_deferred;
};
