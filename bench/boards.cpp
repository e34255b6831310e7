/*
 * Fills a cleared board greedily from the bottom row up, testing each candidate code in place
 * against the cells already filled.
 */
#include "bench/boards.h"

#include "tests/support/four_in_a_row.h"

namespace bench {

void FillWithoutLines(CBoardState& board, int rows, int players)
{
    board.SetBoardSize();
    board.ClearBoard();
    int next = 0;
    for (int row = board.m_nHeight - 1; row >= board.m_nHeight - rows; --row) {
        for (int col = 0; col < board.m_nWidth; ++col) {
            // The first code, from a rotating start, that makes no line.
            for (int k = 0; k < players; ++k) {
                // With next at 2 and 3 players, the codes are tried in the order 2, 0, 1.
                const int code = (next + k) % players;
                board.m_board[col][row] = code;
                if (!test::FourThrough(board, col, row, code))
                    break;
            }
            next = (next + 1) % players;
        }
    }
}

} // namespace bench
