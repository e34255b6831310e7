// Coverage-guided fuzzing of the game rules. Each input is a sequence of user
// actions on one fresh board, played as the board view plays them: a click is
// TryPlace, then CheckFour, then (after a line) a new game, then the turn
// advances. After every action the board's invariants are checked, and every
// answer of the rules against an independent oracle (the stacking rule
// restated, a brute-force search for four in a line); a broken one prints
// what broke and aborts, which libFuzzer keeps as a crash input.
//
// Input format: a stream of actions, each an opcode byte and its operands
// (little-endian); an action whose operands are cut off ends the input.
//   op % 4 == 0  new game: int32 second-opponent index, any value
//   op % 4 == 1  click at any point: int32 x, int32 y
//   op % 4 == 2  click in and around the board: uint16 a, uint16 b;
//                x = a % 560 - 30, y = b % 560 - 30
//   op % 4 == 3  click on a column's top: uint8 column (mod 27, minus 1, so
//                the columns beside the board too), uint8 offsets; bit 2 of
//                op aims one row higher (refused, or above the top row)
// A won game starts the next one with the index from one more byte (as
// int8, so out-of-range values occur too), or the previous count if none.
//
// The storage that the rules must never touch (columns 25..39, rows 26..39)
// is poisoned for AddressSanitizer, so any read or write there is a report.

#include "game/board_state.h"
#include "game/turn.h"

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// The checks read the whole board after every step; only the rules need the
// sanitizers and coverage, and uninstrumented checks run about ten times as
// many inputs a second.
#define CHECKER __attribute__((no_sanitize("address", "undefined", "coverage")))

// The brute-force search for four in a line that the tests use, built as a
// check like the others.
#pragma clang attribute push(CHECKER, apply_to = function)
#include "tests/support/four_in_a_row.h"
#pragma clang attribute pop

namespace {

[[noreturn]] void Broken(const char* what, int a = 0, int b = 0, int c = 0)
{
    std::fprintf(stderr, "broken invariant: %s (%d, %d, %d)\n", what, a, b, c);
    std::abort();
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}

    bool Bytes(void* out, size_t n)
    {
        if (m_left < n)
            return false;
        std::memcpy(out, m_data, n);
        m_data += n;
        m_left -= n;
        return true;
    }

    template <typename T> bool Get(T& out) { return Bytes(&out, sizeof out); }

private:
    const uint8_t* m_data;
    size_t m_left;
};

// The board lives in a buffer placed so that m_board starts on an 8-byte
// boundary: then every region outside columns 0..24 and rows 0..25 covers
// whole ASan granules and is poisoned exactly.
constexpr size_t kPad = (8 - offsetof(CBoardState, m_board) % 8) % 8;
alignas(16) unsigned char g_storage[sizeof(CBoardState) + 16];

CBoardState* NewBoard()
{
    return new (g_storage + kPad) CBoardState;
}

void Untouchable(CBoardState& board, bool poison)
{
    auto mark = [poison](void* at, size_t bytes) {
        if (poison)
            ASAN_POISON_MEMORY_REGION(at, bytes);
        else
            ASAN_UNPOISON_MEMORY_REGION(at, bytes);
    };
    for (int col = 0; col < BOARD_COLUMNS; ++col)
        mark(&board.m_board[col][BOARD_ROWS + 1], sizeof(int) * (BOARD_MAX - BOARD_ROWS - 1));
    mark(&board.m_board[BOARD_COLUMNS][0], sizeof(int) * BOARD_MAX * (BOARD_MAX - BOARD_COLUMNS));
}

using Cells = int[BOARD_COLUMNS][BOARD_ROWS + 1];

CHECKER void Snapshot(const CBoardState& board, Cells& out)
{
    for (int col = 0; col < BOARD_COLUMNS; ++col)
        for (int row = 0; row <= BOARD_ROWS; ++row)
            out[col][row] = board.m_board[col][row];
}

CHECKER void CheckInvariants(const CBoardState& board)
{
    if (board.m_nWidth != BOARD_COLUMNS || board.m_nHeight != BOARD_ROWS)
        Broken("board size", board.m_nWidth, board.m_nHeight);
    if (board.m_nPlayers != 2 && board.m_nPlayers != 3)
        Broken("player count", board.m_nPlayers);
    for (int col = 0; col < BOARD_COLUMNS; ++col) {
        if (board.m_board[col][BOARD_ROWS] != CELL_FLOOR)
            Broken("floor row", col, board.m_board[col][BOARD_ROWS]);
        for (int row = 0; row < BOARD_ROWS; ++row) {
            const int code = board.m_board[col][row];
            if (code == CELL_EMPTY)
                continue;
            if (code < 0 || code >= board.m_nPlayers)
                Broken("cell code", col, row, code);
            if (board.m_board[col][row + 1] == CELL_EMPTY)
                Broken("gap under a block", col, row);
        }
    }
}

void StartGame(CBoardState& board, int opponentIndex)
{
    const int before = board.m_nPlayers;
    board.ClearBoard();
    g_nTurn = 3;
    board.SetPlayersFromOpponent(opponentIndex);
    const int expected = opponentIndex == 0 ? 2 : (opponentIndex == 1 || opponentIndex == 2) ? 3 : before;
    if (board.m_nPlayers != expected)
        Broken("player count from the opponent index", opponentIndex, board.m_nPlayers);
    for (int col = 0; col < BOARD_COLUMNS; ++col)
        for (int row = 0; row < BOARD_ROWS; ++row)
            if (board.m_board[col][row] != CELL_EMPTY)
                Broken("cleared board", col, row);
}

// The stacking rule, restated on the snapshot: a point on the board, over an
// empty cell that rests on a block or on the floor.
CHECKER bool MayPlace(const Cells& cells, int x, int y)
{
    if (x < 0 || y < 0 || x >= BOARD_COLUMNS * CELL_SIZE || y >= BOARD_ROWS * CELL_SIZE)
        return false;
    const int col = x / CELL_SIZE;
    const int row = y / CELL_SIZE;
    const int below = cells[col][row + 1];
    return cells[col][row] == CELL_EMPTY && (below == CELL_FLOOR || (below >= 0 && below <= 2));
}

void Click(CBoardState& board, Reader& in, int x, int y)
{
    Cells before, after;
    Snapshot(board, before);
    const bool allowed = board.TryPlace(x, y, false);
    if (allowed != MayPlace(before, x, y))
        Broken("TryPlace disagrees with the stacking rule", x, y, allowed);
    Snapshot(board, after);
    if (std::memcmp(before, after, sizeof before) != 0)
        Broken("TryPlace without commit wrote", x, y);
    const int player = g_nTurn % board.m_nPlayers;
    const bool placed = board.TryPlace(x, y, true);
    Snapshot(board, after);
    if (placed != allowed)
        Broken("TryPlace answers differ with commit", x, y);
    if (!placed) {
        if (std::memcmp(before, after, sizeof before) != 0)
            Broken("a refused click changed the board", x, y);
        return;
    }
    const int col = x / CELL_SIZE;
    const int row = y / CELL_SIZE;
    if (before[col][row] != CELL_EMPTY || after[col][row] != player)
        Broken("placed cell", col, row, after[col][row]);
    after[col][row] = CELL_EMPTY;
    if (std::memcmp(before, after, sizeof before) != 0)
        Broken("a click changed another cell", x, y);

    const bool four = board.CheckFour(col, row);
    if (four != test::FourThrough(board, col, row, player))
        Broken("CheckFour disagrees with the brute-force search", col, row, four);
    if (four) {
        int8_t next;
        StartGame(board, in.Get(next) ? next : -1);
    }
    ++g_nTurn;
}

CHECKER int TopOf(const CBoardState& board, int col)
{
    int top = BOARD_ROWS;
    while (top > 0 && board.m_board[col][top - 1] != CELL_EMPTY)
        --top;
    return top;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    g_nTurn = 3;
    CBoardState* board = NewBoard();
    Untouchable(*board, true);
    CheckInvariants(*board);

    uint8_t op;
    while (in.Get(op)) {
        switch (op % 4) {
        case 0: {
            int32_t index;
            if (!in.Get(index))
                break;
            StartGame(*board, index);
            break;
        }
        case 1: {
            int32_t x, y;
            if (!in.Get(x) || !in.Get(y))
                break;
            Click(*board, in, x, y);
            break;
        }
        case 2: {
            uint16_t a, b;
            if (!in.Get(a) || !in.Get(b))
                break;
            Click(*board, in, a % 560 - 30, b % 560 - 30);
            break;
        }
        case 3: {
            uint8_t column, offsets;
            if (!in.Get(column) || !in.Get(offsets))
                break;
            const int col = column % (BOARD_COLUMNS + 2) - 1;
            const int top = col >= 0 && col < BOARD_COLUMNS ? TopOf(*board, col) : BOARD_ROWS;
            const int row = top - 1 - ((op >> 2) & 1);
            Click(*board, in, col * CELL_SIZE + offsets % CELL_SIZE,
                  row * CELL_SIZE + (offsets / CELL_SIZE) % CELL_SIZE);
            break;
        }
        }
        CheckInvariants(*board);
    }

    Untouchable(*board, false);
    board->~CBoardState();
    return 0;
}
