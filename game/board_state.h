#pragma once

// The game state and its rules: board size and storage, the stacking rule,
// the player count and the four-in-a-row test.
//
// Cells are addressed [column][row]; column 0 is the leftmost, row 0 the top
// one, and rows count downwards. The board proper is columns 0..m_nWidth-1,
// rows 0..m_nHeight-1; row m_nHeight, just below the bottom row, is the floor
// row and holds CELL_FLOOR in every column, so a block "rests on something"
// exactly when the cell below it holds a block or the floor. Only columns
// 0..24 and rows 0..25 of the 40 x 40 storage are ever touched.
//
// Pixel points map to cells by integer division by CELL_SIZE: a point on the
// grid line x = 20k belongs to column k, the column to the right of it.
//
// Nothing here reports errors: a refused placement is a false result that
// changes nothing.

constexpr int CELL_SIZE = 20;
constexpr int BOARD_MAX = 40;
constexpr int CELL_EMPTY = -1;
constexpr int CELL_FLOOR = 10;
constexpr int BOARD_COLUMNS = 25;
constexpr int BOARD_ROWS = 25;

// Whether a cell's code is a player's block: players are 0, 1 and 2.
constexpr bool IsPlayerBlock(int code)
{
    return code >= 0 && code <= 2;
}

class CBoardState {
public:
    // A defined state before the first game: size set, board cleared, two
    // players, so every click and command from the first on meets the
    // invariants above.
    CBoardState();

    void SetBoardSize();
    void ClearBoard();

    // True when the cell under pixel point (x, y) may take a block; with
    // commit, the cell then receives the current player's code.
    bool TryPlace(int x, int y, bool commit);

    // True when the block just placed at (col, row) completes four or more
    // of the current player's blocks in a line through it. Call after an
    // accepted TryPlace and before the turn counter advances.
    bool CheckFour(int col, int row) const;

    // Sets the player count from the setup dialog's second-opponent index:
    // 0 ("none") gives 2 players, 1 and 2 give 3, any other value changes
    // nothing.
    void SetPlayersFromOpponent(int opponentIndex);

    // The player whose block the next placement sets.
    int CurrentPlayer() const;

    int m_nWidth;
    int m_nHeight;
    int m_nPlayers;
    int m_board[BOARD_MAX][BOARD_MAX];

private:
    // True when (col, row) lies on the board proper and holds `player`;
    // positions off the board are never read.
    bool Matches(int col, int row, int player) const;
    // True when the seven positions (col + d * dCol, row + d * dRow),
    // d = -3 .. 3, hold four matching ones in a row.
    bool FourInWindow(int col, int row, int dCol, int dRow, int player) const;
};
