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
    const int below = m_board[col][row + 1];
    if (below != 0 && below != 1 && below != 2 && below != CELL_FLOOR)
        return false;
    if (commit)
        m_board[col][row] = CurrentPlayer();
    return true;
}

int CBoardState::CurrentPlayer() const
{
    // The player count is 2 or 3 in play; a constant divisor turns the
    // division into a multiplication, with the same (truncating) result for
    // every turn value. Any other count takes the general division.
    switch (m_nPlayers) {
    case 2:
        return g_nTurn % 2;
    case 3:
        return g_nTurn % 3;
    default:
        return g_nTurn % m_nPlayers;
    }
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
    return col >= 0 && col < m_nWidth && row >= 0 && row < m_nHeight
        && m_board[col][row] == player;
}

bool CBoardState::WindowHasFour(int col, int row, int dCol, int dRow, int player) const
{
    // Every four consecutive positions of the window include its centre, so
    // a run of four exists exactly when the centre matches and the matches
    // next to it on both sides, counted outwards up to three each, make at
    // least three. Counting outwards reads no cell beyond the first miss.
    if (!Matches(col, row, player))
        return false;
    int run = 1;
    for (int d = 1; d <= 3 && Matches(col + d * dCol, row + d * dRow, player); ++d)
        ++run;
    for (int d = 1; d <= 3 && Matches(col - d * dCol, row - d * dRow, player); ++d)
        ++run;
    return run >= 4;
}

bool CBoardState::CheckFour(int col, int row) const
{
    const int player = CurrentPlayer();
    if (WindowHasFour(col, row, 1, 0, player))
        return true;
    // The cell above a new block is always empty, so a vertical line can
    // only run downwards from it.
    int below = 0;
    while (below < 3 && Matches(col, row + below + 1, player))
        ++below;
    if (below == 3)
        return true;
    return WindowHasFour(col, row, 1, 1, player) || WindowHasFour(col, row, 1, -1, player);
}
