#include "game/board_state.h"

#include "game/turn.h"

CBoardState::CBoardState()
    : m_nWidth(0), m_nHeight(0), m_nPlayers(2), m_board{}
{
    SetBoardSize();
    ClearBoard();
}

void CBoardState::SetBoardSize()
{
    m_nWidth = BOARD_COLUMNS;
    m_nHeight = BOARD_ROWS;
}

void CBoardState::ClearBoard()
{
    for (int col = 0; col < m_nWidth; ++col) {
        for (int row = 0; row <= m_nHeight; ++row)
            m_board[col][row] = row == m_nHeight ? CELL_FLOOR : CELL_EMPTY;
    }
}

bool CBoardState::TryPlace(int x, int y, bool commit)
{
    if (x < 0 || y < 0 || x >= m_nWidth * CELL_SIZE || y >= m_nHeight * CELL_SIZE)
        return false;
    const int col = x / CELL_SIZE;
    const int row = y / CELL_SIZE;
    if (m_board[col][row] != CELL_EMPTY)
        return false;
    // Any player's block or the floor carries a block; for the bottom row
    // the cell below is the floor row.
    const int below = m_board[col][row + 1];
    if (!IsPlayerBlock(below) && below != CELL_FLOOR)
        return false;
    if (commit)
        m_board[col][row] = CurrentPlayer();
    return true;
}

int CBoardState::CurrentPlayer() const
{
    return g_nTurn % m_nPlayers;
}

void CBoardState::SetPlayersFromOpponent(int opponentIndex)
{
    if (opponentIndex == 0)
        m_nPlayers = 2;
    else if (opponentIndex == 1 || opponentIndex == 2)
        m_nPlayers = 3;
}

bool CBoardState::Matches(int col, int row, int player) const
{
    // The floor row and the storage beyond the board are not the board:
    // they are never read, so a floor cell never counts as a block.
    if (col < 0 || col >= m_nWidth || row < 0 || row >= m_nHeight)
        return false;
    return m_board[col][row] == player;
}

bool CBoardState::FourInWindow(int col, int row, int dCol, int dRow, int player) const
{
    int run = 0;
    for (int d = -3; d <= 3; ++d) {
        if (Matches(col + d * dCol, row + d * dRow, player))
            ++run;
        else
            run = 0;
        if (run == 4)
            return true;
    }
    return false;
}

bool CBoardState::CheckFour(int col, int row) const
{
    // Every four consecutive positions of a window include its centre, so
    // a window finds only lines through the placed block.
    const int player = CurrentPlayer();
    if (FourInWindow(col, row, 1, 0, player)) // horizontal
        return true;
    // The cell above a new block is always empty, so a vertical line can
    // only run downwards from it.
    if (Matches(col, row + 1, player) && Matches(col, row + 2, player) && Matches(col, row + 3, player))
        return true;
    if (FourInWindow(col, row, 1, 1, player)) // falling diagonal, upper left to lower right
        return true;
    return FourInWindow(col, row, 1, -1, player); // rising diagonal, lower left to upper right
}
