#include "game/board_state.h"

#include "game/turn.h"

#include <algorithm>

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
    // A negative coordinate converts to an unsigned value above any board
    // extent, so one comparison per axis tests both bounds, and dividing
    // the non-negative values as unsigned ones needs no sign correction.
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(m_nWidth * CELL_SIZE)
        || static_cast<unsigned>(y) >= static_cast<unsigned>(m_nHeight * CELL_SIZE))
        return false;
    const unsigned col = static_cast<unsigned>(x) / CELL_SIZE;
    const unsigned row = static_cast<unsigned>(y) / CELL_SIZE;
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
    // Without branches, like everything the four-in-a-row test calls. A
    // negative coordinate converts to an unsigned value above any board
    // size, so one comparison per axis tests both bounds; the cell read is
    // the nearest one on the board, and its code counts only when the
    // position itself is on the board.
    const bool onBoard = (static_cast<unsigned>(col) < static_cast<unsigned>(m_nWidth))
        & (static_cast<unsigned>(row) < static_cast<unsigned>(m_nHeight));
    const int nearestCol = std::clamp(col, 0, m_nWidth - 1);
    const int nearestRow = std::clamp(row, 0, m_nHeight - 1);
    return onBoard & (m_board[nearestCol][nearestRow] == player);
}

namespace {

// Whether the seven positions of one line through the placed block, n3 n2
// n1 (block) p1 p2 p3, hold a run of four, given that the block itself
// matches; nK and pK are the positions K steps before and after it. The
// runs of four that can pass through the block are n3..block, n2..p1,
// n1..p2 and block..p3.
bool RunOfFourThroughBlock(bool n1, bool n2, bool n3, bool p1, bool p2, bool p3)
{
    return (n1 & n2 & (n3 | p1)) | (p1 & p2 & (n1 | p3));
}

// The four-in-a-row test around a placed block; matches(dCol, dRow) tells
// whether the position at that offset from the block holds the player's
// block. Every position is tested and the results are joined with & and |
// rather than && and ||: around a new block the cells hold any mix of the
// players' codes, so an early exit at the first miss would be a branch
// that the processor mispredicts about as often as not.
template <class Matches>
bool FourThroughBlock(const Matches& matches)
{
    const bool across = RunOfFourThroughBlock(matches(-1, 0), matches(-2, 0), matches(-3, 0),
                                              matches(1, 0), matches(2, 0), matches(3, 0));
    const bool falling = RunOfFourThroughBlock(matches(-1, -1), matches(-2, -2), matches(-3, -3),
                                               matches(1, 1), matches(2, 2), matches(3, 3));
    const bool rising = RunOfFourThroughBlock(matches(-1, 1), matches(-2, 2), matches(-3, 3),
                                              matches(1, -1), matches(2, -2), matches(3, -3));
    // The cell above a new block is always empty, so a vertical line can
    // only run downwards from it; that test does not look at the block.
    const bool below1 = matches(0, 1), below2 = matches(0, 2), below3 = matches(0, 3);
    const bool block = matches(0, 0);
    return (block & (across | falling | rising)) | (below1 & below2 & below3);
}

} // namespace

bool CBoardState::CheckFour(int col, int row) const
{
    const int player = CurrentPlayer();
    // At least three cells from every edge, all positions of the test lie on
    // the board: their cells are read without bounds tests, each at a fixed
    // distance from the block's column. (This branch depends on where the
    // block is, not on what surrounds it.)
    if (col < 3 || col >= m_nWidth - 3 || row < 3 || row >= m_nHeight - 3)
        return CheckFourNearEdge(col, row, player);
    const auto* column = &m_board[col];
    return FourThroughBlock([column, row, player](int dCol, int dRow) {
        return column[dCol][row + dRow] == player;
    });
}

// Out of line, so that the common case above does not save and restore the
// registers this one needs.
[[gnu::noinline]] bool CBoardState::CheckFourNearEdge(int col, int row, int player) const
{
    return FourThroughBlock([this, col, row, player](int dCol, int dRow) {
        return Matches(col + dCol, row + dRow, player);
    });
}
