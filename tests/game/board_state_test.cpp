// The board rules: size and clearing, the stacking rule, the player count
// and the turn order, and the four-in-a-row test.

#include "game/board_state.h"
#include "game/turn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A cleared board with the counter back at its start value; tests place
// blocks of a given player directly, as the stacking rule allows.
class BoardTest : public testing::Test {
protected:
    // Runs before each test in the fixture. The counter is a global, so a value left by an earlier
    // test would otherwise decide who moves next. With 3 and two players the current player is 3 %
    // 2 = 1, which several tests below expect as the code placed.
    void SetUp() override
    {
        g_nTurn = 3;
        board.SetBoardSize();
        board.ClearBoard();
        board.m_nPlayers = 2;
    }

    // Puts `code` at (col, row) without the rules, for building positions.
    void Put(int col, int row, int code) { board.m_board[col][row] = code; }

    // Stacks a column from the floor up to and including `topRow` with
    // `filler` blocks.
    void FillColumn(int col, int topRow, int filler)
    {
        for (int row = BOARD_ROWS - 1; row >= topRow; --row)
            Put(col, row, filler);
    }

    // Sets g_nTurn so the current player is `player`, and puts that
    // player's block at (col, row) as a just-placed block.
    bool PlaceAndCheck(int col, int row, int player)
    {
        // CheckFour is not told the player, so the counter must name the owner of the block before
        // the call. The multiple of the player count vanishes in the remainder: for player 2 of 3
        // the counter is 32, and 32 % 3 = 2. This needs `player` to be below m_nPlayers.
        g_nTurn = board.m_nPlayers * 10 + player;
        Put(col, row, player);
        return board.CheckFour(col, row);
    }

    CBoardState board;
};

TEST_F(BoardTest, ClearingEmptiesTheBoardAndLaysTheFloorOnly)
{
    board.m_board[30][30] = 7; // storage outside the board is not touched
    // Fills the playing area with a player's code, so that a cell the clearing skips is seen as 1
    // below.
    for (int col = 0; col < 25; ++col)
        for (int row = 0; row < 25; ++row)
            board.m_board[col][row] = 1;
    // Neither value is the one a new game starts with (3 and 2), so a clearing that also reset the
    // counter or the player count would fail the last two checks.
    g_nTurn = 17;
    board.m_nPlayers = 3;

    board.ClearBoard();

    for (int col = 0; col < 25; ++col) {
        for (int row = 0; row < 25; ++row)
            ASSERT_EQ(board.m_board[col][row], CELL_EMPTY) << col << "," << row;
        // Row 25 lies just below the last playable row, 24. It holds the floor code that supports
        // the first block of a column.
        ASSERT_EQ(board.m_board[col][25], CELL_FLOOR) << col;
    }
    EXPECT_EQ(board.m_board[30][30], 7);
    EXPECT_EQ(g_nTurn, 17);
    EXPECT_EQ(board.m_nPlayers, 3);
}

// A plain TEST, without the fixture, because SetUp would size and clear the board itself. Here
// everything checked has to come from construction alone.
TEST(BoardStartState, IsSizedClearedAndForTwoPlayers)
{
    CBoardState fresh;
    EXPECT_EQ(fresh.m_nWidth, 25);
    EXPECT_EQ(fresh.m_nHeight, 25);
    EXPECT_EQ(fresh.m_nPlayers, 2);
    EXPECT_EQ(fresh.m_board[0][24], CELL_EMPTY);
    EXPECT_EQ(fresh.m_board[24][25], CELL_FLOOR);
}

TEST_F(BoardTest, SettingTheSizeAgainChangesNothing)
{
    board.SetBoardSize();
    EXPECT_EQ(board.m_nWidth, 25);
    EXPECT_EQ(board.m_nHeight, 25);
}

// One click in pixels and its expected outcome. In a refused case col and row are not looked at,
// and the table gives them as 0, 0.
struct PlaceCase {
    const char* name;
    int x, y;
    bool accepted;
    int col, row; // the cell that takes the block when accepted
};

// googletest finds this overload by argument-dependent lookup and prints the case's name in its
// messages in place of the raw bytes of the struct.
void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

// BoardTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class PlaceOnEmptyBoard : public BoardTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceOnEmptyBoard, FollowsTheStackingRuleAndTheCellMapping)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(board.TryPlace(c.x, c.y, true), c.accepted);
    // Counts the non-empty cells of the playing area, each comparison adding 0 or 1. The loops
    // stop at row 24, so the floor is not counted. A total of 1 shows that an accepted click wrote
    // one cell, and 0 that a refused click left the board empty.
    int blocks = 0;
    for (int col = 0; col < 25; ++col)
        for (int row = 0; row < 25; ++row)
            blocks += board.m_board[col][row] != CELL_EMPTY;
    EXPECT_EQ(blocks, c.accepted ? 1 : 0);
    if (c.accepted) {
        EXPECT_EQ(board.m_board[c.col][c.row], 1); // counter 3, two players
    }
}

// Cells are 20 pixels wide and high: (499, 480) is column 24, row 24, while (499, 479) is row 23,
// which has only an empty cell beneath it. NegativeX matters because integer division truncates
// towards zero: -1 / 20 is 0, so dividing without a range check would turn that click into a valid
// one at (0, 24). The smallest int is written as a subtraction because 2147483648 does not fit in
// an int.
INSTANTIATE_TEST_SUITE_P(
    Points, PlaceOnEmptyBoard,
    testing::Values(
        PlaceCase{"BottomRowLeft", 0, 480, true, 0, 24},
        PlaceCase{"RowAboveBottomHasNothingUnderIt", 0, 460, false, 0, 0},
        PlaceCase{"LastPixelOfTheBoard", 499, 499, true, 24, 24},
        PlaceCase{"RightOfTheBoard", 500, 100, false, 0, 0},
        PlaceCase{"BelowTheBoard", 100, 500, false, 0, 0},
        PlaceCase{"NegativeX", -1, 490, false, 0, 0},
        PlaceCase{"NegativeY", 10, -1, false, 0, 0},
        PlaceCase{"HugeX", 2147483647, 490, false, 0, 0},
        PlaceCase{"MostNegative", -2147483647 - 1, -2147483647 - 1, false, 0, 0},
        PlaceCase{"GridLineBelongsToTheColumnRightOfIt", 20, 480, true, 1, 24},
        PlaceCase{"GridLineBelongsToTheRowBelowIt", 30, 480, true, 1, 24},
        PlaceCase{"TopOfTheBottomRow", 499, 480, true, 24, 24},
        PlaceCase{"BottomOfTheRowAbove", 499, 479, false, 0, 0}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST_F(BoardTest, RefusesAnOccupiedCellAndLeavesItAsItWas)
{
    // The point (65, 485) falls in cell (3, 24). The block there is player 0's and the player to
    // move is 1, so an overwrite would change the code.
    Put(3, 24, 0);
    EXPECT_FALSE(board.TryPlace(65, 485, true));
    EXPECT_EQ(board.m_board[3][24], 0);
}

TEST_F(BoardTest, AcceptsABlockOnAnotherPlayersBlock)
{
    Put(3, 24, 0);
    // Row 465 / 20 = 23 rests on the block in row 24. Support does not depend on whose block it
    // is.
    EXPECT_TRUE(board.TryPlace(65, 465, true));
    EXPECT_EQ(board.m_board[3][23], 1);
}

TEST_F(BoardTest, WithoutCommitAnswersAlikeAndWritesNothing)
{
    Put(3, 24, 2);
    // The order of the points matters, since every accepted one is committed at the end of its
    // round. The first fills (3, 23), which then supports the second at (3, 22). The third hits
    // the occupied (3, 24), the fourth lands on the floor of column 0, and the last is off the
    // board.
    const struct { int x, y; } points[] = {{65, 465}, {65, 445}, {65, 485}, {0, 480}, {-5, 0}};
    for (auto p : points) {
        CBoardState before = board;
        // The question has to come before the commit: once the block is placed the cell is
        // occupied and the same point would be refused. The comparison between the two calls
        // covers the whole array, storage beyond the board included.
        const bool asked = board.TryPlace(p.x, p.y, false);
        EXPECT_EQ(std::memcmp(before.m_board, board.m_board, sizeof board.m_board), 0);
        EXPECT_EQ(asked, board.TryPlace(p.x, p.y, true)) << p.x << "," << p.y;
    }
}

TEST_F(BoardTest, RefusesACellOverAnythingButABlockOrTheFloor)
{
    // The click goes to (5, 23), which is itself empty, so the refusal can come only from the code
    // beneath it.
    Put(5, 24, 7); // not a code a game writes; support needs 0, 1, 2 or the floor
    EXPECT_FALSE(board.TryPlace(105, 465, true));
}

TEST_F(BoardTest, SecondOpponentIndexSetsThePlayerCount)
{
    // Index 0 selects two players, 1 and 2 select three, and the other values tried leave the
    // count alone. Where a count is set, `before` differs from `after`, so a call that did nothing
    // would fail.
    const struct { int index; int before; int after; } cases[] = {
        {0, 3, 2}, {1, 2, 3}, {2, 2, 3}, {-1, 3, 3}, {-1, 2, 2}, {3, 2, 2}, {42, 3, 3},
    };
    for (auto c : cases) {
        board.m_nPlayers = c.before;
        board.SetPlayersFromOpponent(c.index);
        EXPECT_EQ(board.m_nPlayers, c.after) << "index " << c.index;
    }
}

// Plays `clicks` bottom-row clicks from counter `start`, advancing the
// counter after each accepted one, and returns the codes placed.
std::vector<int> CodesInTurn(CBoardState& board, int players, int start, int clicks)
{
    board.ClearBoard();
    board.m_nPlayers = players;
    g_nTurn = start;
    std::vector<int> codes;
    for (int i = 0; i < clicks; ++i) {
        // The x values 0, 40, 80 hit columns 0, 2, 4, so each click finds an untouched column and
        // rests on the floor. Thirteen clicks fit; a fourteenth would have x = 520, off the board.
        EXPECT_TRUE(board.TryPlace(i * 20 * 2, 490, true));
        codes.push_back(board.m_board[i * 2][24]);
        // TryPlace leaves the counter to its caller. Without this step each block would get the
        // same code.
        ++g_nTurn;
    }
    return codes;
}

TEST_F(BoardTest, TurnOrderDependsOnHowTheGameBegan)
{
    // The code placed is the counter modulo the player count. From 3 with two players the counters
    // 3, 4, 5 give 1, 0, 1; with three players 3, 4, 5, 6 give 0, 1, 2, 0. Starting from 4 shifts
    // either sequence by one player.
    EXPECT_EQ(CodesInTurn(board, 2, 3, 3), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(CodesInTurn(board, 2, 4, 3), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(CodesInTurn(board, 3, 3, 4), (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(CodesInTurn(board, 3, 4, 4), (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(BoardTest, AFullBoardRefusesEveryClick)
{
    for (int col = 0; col < 25; ++col)
        for (int row = 0; row < 25; ++row)
            Put(col, row, (col + row) % 2);
    // Both steps are shorter than a 20-pixel cell, so no column or row is skipped.
    for (int x = 0; x < 500; x += 7)
        for (int y = 0; y < 500; y += 11)
            ASSERT_FALSE(board.TryPlace(x, y, true)) << x << "," << y;
}

// Four-in-a-row. Each case builds a position from `others` (blocks of any
// player, already on the board) and then places `player`'s block at
// (col, row).
struct Block {
    int col, row, code;
};

// A position and the block that completes it or fails to. The placed code must be below `players`,
// because PlaceAndCheck encodes it in the turn counter.
struct FourCase {
    const char* name;
    int players;
    std::vector<Block> others;
    Block placed;
    bool found;
};

void PrintTo(const FourCase& c, std::ostream* os)
{
    *os << c.name;
}

class CheckFourCases : public BoardTest, public testing::WithParamInterface<FourCase> {};

TEST_P(CheckFourCases, FindsExactlyTheLinesThroughThePlacedBlock)
{
    const FourCase& c = GetParam();
    board.m_nPlayers = c.players;
    for (const Block& b : c.others)
        Put(b.col, b.row, b.code);
    // Taken after the other blocks are laid but before the placed one. Putting the placed cell
    // back to its earlier value then leaves the boards equal, unless CheckFour itself wrote
    // something.
    const CBoardState before = board;
    EXPECT_EQ(PlaceAndCheck(c.placed.col, c.placed.row, c.placed.code), c.found);
    board.m_board[c.placed.col][c.placed.row] = before.m_board[c.placed.col][c.placed.row];
    EXPECT_EQ(std::memcmp(before.m_board, board.m_board, sizeof board.m_board), 0);
}

// Blocks run rightwards from col0: Row(21, 24, 3, 0) covers columns 21 to 23.
std::vector<Block> Row(int col0, int row, int n, int code)
{
    std::vector<Block> blocks;
    for (int i = 0; i < n; ++i)
        blocks.push_back({col0 + i, row, code});
    return blocks;
}

std::vector<Block> Join(std::vector<Block> a, const std::vector<Block>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The blocks are written directly, so many positions float in mid-air, which play could not
// produce; only the line test matters here. Five in a row counts as found, while an existing four
// in columns 0 to 3 does not count for a block placed at column 11.
INSTANTIATE_TEST_SUITE_P(
    Positions, CheckFourCases,
    testing::Values(
        FourCase{"HorizontalAtTheLeftEdge", 2, Row(0, 24, 3, 1), {3, 24, 1}, true},
        FourCase{"HorizontalAtTheLeftEdgePlacedFirstCell", 2, Row(1, 24, 3, 1), {0, 24, 1}, true},
        FourCase{"HorizontalAtTheRightEdge", 2, Row(21, 24, 3, 0), {24, 24, 0}, true},
        FourCase{"HorizontalInTheTopRow", 2, Row(10, 0, 3, 1), {13, 0, 1}, true},
        FourCase{"HorizontalPlacedInTheMiddle", 3, Join(Row(5, 24, 2, 2), Row(8, 24, 1, 2)), {7, 24, 2}, true},
        FourCase{"ThreeInARowIsNotEnough", 2, Row(0, 24, 2, 1), {2, 24, 1}, false},
        FourCase{"TwoAndTwoWithAGap", 2, Join(Row(0, 24, 2, 1), Row(3, 24, 2, 1)), {4, 24, 1}, false},
        FourCase{"TwoAndTwoAroundAnotherPlayersBlock", 2,
                 Join(Join(Row(0, 24, 2, 1), Row(2, 24, 1, 0)), Row(4, 24, 1, 1)), {3, 24, 1}, false},
        FourCase{"JoiningTwoPairsMakesFive", 2, Join(Row(3, 24, 2, 0), Row(6, 24, 2, 0)), {5, 24, 0}, true},
        FourCase{"AnotherPlayersFourBesideIt", 2, Row(0, 24, 4, 0), {4, 24, 1}, false},
        FourCase{"FourNotThroughThePlacedBlock", 2, Join(Row(0, 24, 4, 1), Row(10, 24, 1, 1)), {11, 24, 1}, false},
        FourCase{"VerticalThreeBelow", 2, {{7, 24, 1}, {7, 23, 1}, {7, 22, 1}}, {7, 21, 1}, true},
        FourCase{"VerticalTwoBelowThenTheFloor", 2, {{7, 24, 1}, {7, 23, 1}}, {7, 22, 1}, false},
        FourCase{"VerticalTwoBelowThenAnotherPlayer", 2,
                 {{7, 24, 0}, {7, 23, 1}, {7, 22, 1}}, {7, 21, 1}, false},
        FourCase{"FallingDiagonalFromTheCorner", 2, {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}}, {3, 3, 1}, true},
        FourCase{"FallingDiagonalCornerPlacedLast", 2, {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}}, {0, 0, 1}, true},
        FourCase{"FallingDiagonalMiddlePlacedLast", 2, {{0, 0, 1}, {2, 2, 1}, {3, 3, 1}}, {1, 1, 1}, true},
        FourCase{"RisingDiagonalFromTheCorner", 2, {{0, 3, 0}, {1, 2, 0}, {2, 1, 0}}, {3, 0, 0}, true},
        FourCase{"RisingDiagonalBottomPlacedLast", 2, {{1, 2, 0}, {2, 1, 0}, {3, 0, 0}}, {0, 3, 0}, true},
        FourCase{"RisingDiagonalEndingInTheBottomRow", 3,
                 {{20, 24, 2}, {21, 23, 2}, {22, 22, 2}}, {23, 21, 2}, true},
        FourCase{"FallingDiagonalEndingInTheBottomRow", 3,
                 {{21, 21, 2}, {22, 22, 2}, {23, 23, 2}}, {24, 24, 2}, true},
        FourCase{"DiagonalOfThreeAtTheBottomDoesNotCountTheFloor", 2,
                 {{22, 22, 1}, {23, 23, 1}}, {24, 24, 1}, false},
        // Far from the edges, where no position of the test lies off the board.
        FourCase{"HorizontalFarFromTheEdges", 2, Row(9, 12, 3, 0), {12, 12, 0}, true},
        FourCase{"FallingDiagonalFarFromTheEdgesPlacedInside", 2,
                 {{10, 10, 1}, {11, 11, 1}, {13, 13, 1}}, {12, 12, 1}, true},
        FourCase{"RisingDiagonalFarFromTheEdgesPlacedLast", 3,
                 {{9, 15, 2}, {10, 14, 2}, {11, 13, 2}}, {12, 12, 2}, true},
        FourCase{"FarFromTheEdgesAnotherPlayersBlockBreaksTheRow", 3,
                 Join(Join(Row(9, 12, 2, 1), Row(11, 12, 1, 0)), Row(13, 12, 2, 1)), {12, 12, 1}, false},
        // The storage beyond the board's right and top edges holds 0, player
        // 0's code, so reading a position off the board would complete these.
        FourCase{"PlayerZeroThreeAtTheRightEdge", 2, Row(22, 24, 2, 0), {24, 24, 0}, false},
        FourCase{"PlayerZeroFallingDiagonalOfThreeIntoTheCorner", 2,
                 {{22, 22, 0}, {23, 23, 0}}, {24, 24, 0}, false},
        FourCase{"PlayerZeroRisingDiagonalOfThreeToTheTopRow", 2,
                 {{21, 2, 0}, {22, 1, 0}}, {23, 0, 0}, false},
        FourCase{"PlayerZeroThreeAtTheRightEdgeAboveTheBottom", 2, Row(22, 12, 2, 0), {24, 12, 0}, false},
        FourCase{"PlayerZeroRisingDiagonalOfThreeToTheTopRowInside", 2,
                 {{10, 2, 0}, {11, 1, 0}}, {12, 0, 0}, false}),
    [](const testing::TestParamInfo<FourCase>& info) { return std::string(info.param.name); });

} // namespace
