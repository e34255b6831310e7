#include "bench/boards.h"

namespace bench {

bool FourThrough(const CBoardState& board, int col, int row, int player)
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

void FillWithoutLines(CBoardState& board, int rows, int players)
{
    board.SetBoardSize();
    board.ClearBoard();
    int next = 0;
    for (int row = board.m_nHeight - 1; row >= board.m_nHeight - rows; --row) {
        for (int col = 0; col < board.m_nWidth; ++col) {
            // The first code, from a rotating start, that makes no line.
            for (int k = 0; k < players; ++k) {
                const int code = (next + k) % players;
                board.m_board[col][row] = code;
                if (!FourThrough(board, col, row, code))
                    break;
            }
            next = (next + 1) % players;
        }
    }
}

} // namespace bench
