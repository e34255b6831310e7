#pragma once

// An independent answer to "does (col, row) lie in four of `player`'s
// blocks in a line?": tries every start of every run of four through the
// cell, in all four directions. The tests and the fuzzer check the rules'
// own test against it, and the benchmarks build boards without a line
// with it.

#include "game/board_state.h"

namespace test {

inline bool FourThrough(const CBoardState& board, int col, int row, int player)
{
    const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    auto holds = [&](int c, int r) {
        return c >= 0 && c < board.m_nWidth && r >= 0 && r < board.m_nHeight
            && board.m_board[c][r] == player;
    };
    for (const auto& d : dirs) {
        for (int start = -3; start <= 0; ++start) {
            bool all = true;
            for (int k = 0; k < 4 && all; ++k)
                all = holds(col + (start + k) * d[0], row + (start + k) * d[1]);
            if (all)
                return true;
        }
    }
    return false;
}

} // namespace test
