// Long random games: clicks anywhere (accepted, refused, off the board) and
// new games with 2 and 3 players, checking after every step the board's
// invariants and that CheckFour agrees with a brute-force search.

#include "game/board_state.h"
#include "game/turn.h"
#include "tests/support/four_in_a_row.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// The ASSERT macros need a function returning void, and a failure leaves only this function, so
// the caller has to ask HasFatalFailure afterwards.
void ExpectInvariants(const CBoardState& board)
{
    for (int col = 0; col < board.m_nWidth; ++col) {
        ASSERT_EQ(board.m_board[col][board.m_nHeight], CELL_FLOOR) << "floor of column " << col;
        for (int row = 0; row < board.m_nHeight; ++row) {
            const int code = board.m_board[col][row];
            ASSERT_TRUE(code == CELL_EMPTY || (code >= 0 && code < board.m_nPlayers))
                << "code " << code << " at " << col << "," << row;
            if (code != CELL_EMPTY) {
                // Checking one cell down is enough to rule out gaps in a whole column. For the
                // bottom row the cell below is the floor, so the index stays within the storage.
                ASSERT_NE(board.m_board[col][row + 1], CELL_EMPTY) << "gap under " << col << "," << row;
            }
        }
    }
}

class RandomPlay : public testing::TestWithParam<unsigned> {};

TEST_P(RandomPlay, KeepsTheInvariantsAndFindsEveryLine)
{
    std::mt19937 rng(GetParam());
    CBoardState board;
    g_nTurn = 3;
    int wins = 0;
    // The board is emptied whenever the player count may change; a leftover code 2 would break the
    // invariant in a two-player game. Indexes -1 and 3 keep the previous count.
    auto newGame = [&](int turn) {
        board.ClearBoard();
        g_nTurn = turn;
        board.SetPlayersFromOpponent(std::uniform_int_distribution<int>(-1, 3)(rng));
    };
    newGame(3);
    for (int step = 0; step < 20000; ++step) {
        const int kind = std::uniform_int_distribution<int>(0, 99)(rng);
        if (kind == 0) {
            newGame(3);
        } else {
            int x, y;
            if (kind < 10) { // anywhere, far off the board included
                x = static_cast<int>(rng());
                y = static_cast<int>(rng());
            } else if (kind < 20) { // near the edges
                x = std::uniform_int_distribution<int>(-30, 530)(rng);
                y = std::uniform_int_distribution<int>(-30, 530)(rng);
            } else { // on top of a random column, where clicks are mostly accepted
                const int col = std::uniform_int_distribution<int>(0, 24)(rng);
                // Ends as the row of the highest block, or 25 for an empty column. With blocks in
                // rows 24 and 23 it is 23: subtracting 1 aims at the free row 22 (y from 440 to
                // 459), subtracting 0 at the occupied row 23.
                int top = 25;
                while (top > 0 && board.m_board[col][top - 1] != CELL_EMPTY)
                    --top;
                x = col * 20 + std::uniform_int_distribution<int>(0, 19)(rng);
                y = (top - std::uniform_int_distribution<int>(0, 1)(rng)) * 20
                    + std::uniform_int_distribution<int>(0, 19)(rng);
            }
            const CBoardState before = board;
            const bool askedOnly = board.TryPlace(x, y, false);
            ASSERT_EQ(std::memcmp(before.m_board, board.m_board, sizeof board.m_board), 0);
            const bool placed = board.TryPlace(x, y, true);
            ASSERT_EQ(askedOnly, placed);
            if (placed) {
                // Accepted points are never negative, so plain division gives the cell.
                const int col = x / 20, row = y / 20;
                ASSERT_EQ(board.m_board[col][row], g_nTurn % board.m_nPlayers);
                // Must run before the counter advances, while it still names the player who placed
                // the block.
                const bool four = board.CheckFour(col, row);
                ASSERT_EQ(four, test::FourThrough(board, col, row, g_nTurn % board.m_nPlayers))
                    << "seed " << GetParam() << " step " << step;
                if (four) {
                    ++wins;
                    // The increment below also runs after a win, so the next game starts at 4, not
                    // 3, and another player begins.
                    newGame(3);
                }
                ++g_nTurn;
            } else {
                ASSERT_EQ(std::memcmp(before.m_board, board.m_board, sizeof board.m_board), 0);
            }
        }
        ExpectInvariants(board);
        if (HasFatalFailure())
            return;
    }
    // Guards against a run in which CheckFour is hardly ever asked about a finished line.
    EXPECT_GT(wins, 10); // the sequences reach the end of many games
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlay, testing::Values(1u, 2u, 3u, 20261218u));

} // namespace
