// The board played from the keyboard: key presses through the window system
// to the focused board, against the same rules and pictures as clicks. The
// cursor is an overlay: the canvas the drawing writes must be exactly what
// mouse play leaves, and the screen that with the cursor's outline over it.

#include "tests/support/modal.h"
#include "tests/support/picture.h"
#include "tests/view/game_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace boardtest;

const QPoint kHidden(-1, -1);

class KeyboardPlayTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        FocusBoard();
    }

    // The keys a person presses to bring the cursor to `column`: Home or
    // End when it is not shown and the column is nearer an edge than the
    // middle, then Left or Right one column at a time.
    void CursorTo(int column)
    {
        if (view->CursorCell() == kHidden)
            Press(column < 6 ? Qt::Key_Home : column > 18 ? Qt::Key_End : Qt::Key_Right);
        while (view->CursorCell().x() < column)
            Press(Qt::Key_Right);
        while (view->CursorCell().x() > column)
            Press(Qt::Key_Left);
    }

    // Every key that places: Space, Enter and the keypad's Enter in turn.
    void PlaceKey()
    {
        switch (m_placements++ % 3) {
        case 0: Press(Qt::Key_Space); break;
        case 1: Press(Qt::Key_Return); break;
        default: Press(Qt::Key_Enter, Qt::KeypadModifier); break;
        }
    }

    // The lowest empty cell of `column`.
    int FreeRow(int column) const
    {
        int row = 24;
        while (row >= 0 && view->m_board[column][row] != CELL_EMPTY)
            --row;
        return row;
    }

    QImage Canvas() { return view->GetCanvas().Image(); }
    QImage WithCursor(QImage picture, QPoint cell, int code) const
    {
        PaintCursor(picture, cell.x(), cell.y(), code);
        return picture;
    }

    // A key event as the window system hands it to the focused board,
    // auto-repeated or not.
    void Deliver(QEvent::Type type, Qt::Key key, bool repeated)
    {
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
        QKeyEvent event(type, key, Qt::NoModifier, text, repeated);
        QApplication::sendEvent(view.get(), &event);
    }

private:
    int m_placements = 0;
};

// One step of a game: the board, the counter, and what the screen showed
// without the cursor.
struct Step {
    std::vector<int> cells;
    int turn;
    QImage board;

    bool operator==(const Step& other) const
    {
        return cells == other.cells && turn == other.turn && board == other.board;
    }
};

struct GameCase {
    const char* name;
    int second; // the setup dialog's second entry
    std::vector<int> columns; // the last one completes a line
};

TEST_F(KeyboardPlayTest, KeysPlayWholeGamesToAWinAsClicksDo)
{
    const GameCase cases[] = {
        {"two players, a column of four", 0, {0, 1, 0, 1, 0, 1, 0}},
        {"three players, a row of four on the floor", 1, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3}},
        {"two players, a diagonal at the right edge", 0, {21, 22, 22, 23, 24, 23, 23, 24, 20, 24, 24}},
    };
    for (const GameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The game by clicks, then by keys, each from a new game, and after
        // the win the next game's first block, in the middle column.
        std::vector<Step> steps[2];
        for (const bool keys : {false, true}) {
            SCOPED_TRACE(keys ? "keys" : "clicks");
            NewGame(c.second);
            for (size_t i = 0; i < c.columns.size(); ++i) {
                const int column = c.columns[i];
                const QPoint cell(column, FreeRow(column));
                const int player = view->CurrentPlayer();
                const bool last = i + 1 == c.columns.size();
                QImage behindBox;
                if (last) {
                    test::OnNextModal([&](QWidget* box) {
                        EXPECT_EQ(test::ReadMessageBox(box).text, QStringLiteral("終了"));
                        behindBox = Shown();
                        AnswerSetup(c.second, {}, box);
                        test::ClickButton(box, QStringLiteral("OK"));
                    });
                }
                QImage won;
                if (keys) {
                    CursorTo(column);
                    ASSERT_EQ(view->CursorCell(), cell);
                    EXPECT_TRUE(test::SamePicture(Shown(), WithCursor(Board(), cell, player)));
                    won = Board();
                    PaintBlock(won, cell.x(), cell.y(), player);
                    PlaceKey();
                } else {
                    won = Board();
                    PaintBlock(won, cell.x(), cell.y(), player);
                    ClickCell(cell.x(), cell.y());
                }
                if (last) {
                    // The line behind the box, the cursor still on its
                    // last block; then the new game without the cursor.
                    EXPECT_TRUE(test::SamePicture(behindBox, keys ? WithCursor(won, cell, player) : won));
                    EXPECT_EQ(view->CursorCell(), kHidden);
                    EXPECT_TRUE(test::SamePicture(Shown(), Empty()));
                    EXPECT_EQ(g_nTurn, 4);
                } else {
                    EXPECT_EQ(view->m_board[cell.x()][cell.y()], player);
                    if (keys) {
                        // Up the column, in the next player's colour.
                        const QPoint above(column, cell.y() - 1);
                        EXPECT_EQ(view->CursorCell(), above);
                        EXPECT_TRUE(test::SamePicture(Canvas(), Board()));
                        EXPECT_TRUE(test::SamePicture(
                            Shown(), WithCursor(Board(), above, view->CurrentPlayer())));
                    }
                }
                const int* first = &view->m_board[0][0];
                steps[keys].push_back({std::vector<int>(first, first + 40 * 40), g_nTurn,
                                       keys ? Canvas() : Shown()});
            }
            if (keys) {
                CursorTo(12);
                PlaceKey();
            } else {
                ClickCell(12, 24);
            }
            const int* first = &view->m_board[0][0];
            steps[keys].push_back({std::vector<int>(first, first + 40 * 40), g_nTurn,
                                   keys ? Canvas() : Shown()});
        }
        ASSERT_EQ(steps[0].size(), steps[1].size());
        for (size_t i = 0; i < steps[0].size(); ++i)
            EXPECT_TRUE(steps[0][i] == steps[1][i]) << "step " << i;
    }
}

TEST_F(KeyboardPlayTest, UntilAKeyShowsItTheBoardIsAsBeforeAndTheCursorGoesWithoutATrace)
{
    NewGame(0);
    ClickCell(3, 24);
    ClickCell(3, 23);
    ClickCell(12, 24);
    ASSERT_TRUE(test::SamePicture(Shown(), Board()));

    // Keys that are not the board's, and its keys with a modifier held.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } others[] = {
        {"Up", Qt::Key_Up, Qt::NoModifier},
        {"Down", Qt::Key_Down, Qt::NoModifier},
        {"Esc", Qt::Key_Escape, Qt::NoModifier},
        {"A", Qt::Key_A, Qt::NoModifier},
        {"F6", Qt::Key_F6, Qt::NoModifier},
        {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier},
        {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier},
        {"Alt+Home", Qt::Key_Home, Qt::AltModifier},
        {"Meta+End", Qt::Key_End, Qt::MetaModifier},
        {"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier},
    };
    for (const auto& k : others) {
        SCOPED_TRACE(k.name);
        Press(k.key, k.modifiers);
        EXPECT_EQ(view->CursorCell(), kHidden);
        EXPECT_EQ(g_nTurn, 6);
        EXPECT_TRUE(test::SamePicture(Shown(), Board()));
    }

    // Shown over the column's free cell, in the turn's colour (player 0's:
    // three blocks placed from a counter of 3).
    Press(Qt::Key_Right);
    const QImage board = Board();
    EXPECT_EQ(view->CursorCell(), QPoint(12, 23));
    EXPECT_TRUE(test::SamePicture(Shown(), WithCursor(board, {12, 23}, 0)));
    EXPECT_TRUE(test::SamePicture(Canvas(), board)) << "the canvas has no cursor in it";
    // Moved, it leaves nothing behind, the grid lines it covered included.
    Press(Qt::Key_Left);
    Press(Qt::Key_Left);
    EXPECT_TRUE(test::SamePicture(Shown(), WithCursor(board, {10, 24}, 0)));
    // A mouse press takes it away at once, and the click places as ever.
    ClickCell(3, 22);
    EXPECT_EQ(view->CursorCell(), kHidden);
    EXPECT_EQ(view->m_board[3][22], 0);
    EXPECT_TRUE(test::SamePicture(Shown(), Board()));

    // So does a new game, before its dialog opens.
    Press(Qt::Key_End);
    ASSERT_EQ(view->CursorCell(), QPoint(24, 24));
    bool checked = false;
    AnswerSetup(0, [&](QWidget*) {
        checked = true;
        EXPECT_TRUE(test::SamePicture(Shown(), Empty()));
    });
    ASSERT_TRUE(view->OnCmdMsg(fw::ID_FILE_NEW, true));
    EXPECT_TRUE(checked);
    EXPECT_EQ(view->CursorCell(), kHidden);
    EXPECT_TRUE(test::SamePicture(Shown(), Empty()));
}

TEST_F(KeyboardPlayTest, TheCursorChoosesAColumnAndMarksTheCellABlockCanGoTo)
{
    const struct {
        const char* name;
        std::vector<Qt::Key> keys;
        QPoint cell;
        int placed; // blocks placed by the keys
    } cases[] = {
        {"Right first shows the middle column", {Qt::Key_Right}, {12, 24}, 0},
        {"Left first shows the middle column", {Qt::Key_Left}, {12, 24}, 0},
        {"Home goes to the first column at once", {Qt::Key_Home}, {0, 24}, 0},
        {"End goes to the last column at once", {Qt::Key_End}, {24, 24}, 0},
        {"Left stops at the first column", {Qt::Key_Home, Qt::Key_Left}, {0, 24}, 0},
        {"Right stops at the last column", {Qt::Key_End, Qt::Key_Right}, {24, 24}, 0},
        {"Space first only shows it", {Qt::Key_Space}, {12, 24}, 0},
        {"Enter first only shows it", {Qt::Key_Return}, {12, 24}, 0},
        {"it stands above the column's top block", {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right}, {2, 21}, 0},
        {"it climbs as blocks are placed", {Qt::Key_Home, Qt::Key_Space, Qt::Key_Space}, {0, 22}, 2},
        {"a full column shows its top cell", {Qt::Key_End, Qt::Key_Left}, {23, 0}, 0},
        {"a full column places nothing", {Qt::Key_End, Qt::Key_Left, Qt::Key_Space, Qt::Key_Return}, {23, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame(0);
        // Three blocks in column 2; column 23 full of a third player's.
        ClickCell(2, 24);
        ClickCell(2, 23);
        ClickCell(2, 22);
        for (int row = 0; row < 25; ++row)
            view->m_board[23][row] = 2;
        view->repaint();
        const int turn = g_nTurn;
        for (Qt::Key key : c.keys)
            Press(key);
        EXPECT_EQ(view->CursorCell(), c.cell);
        EXPECT_EQ(g_nTurn, turn + c.placed);
        EXPECT_TRUE(test::SamePicture(Canvas(), Board()));
        EXPECT_TRUE(test::SamePicture(Shown(), WithCursor(Board(), c.cell, view->CurrentPlayer())));
    }
}

TEST_F(KeyboardPlayTest, AHeldSpaceOrEnterPlacesOneBlock)
{
    NewGame(0);
    Press(Qt::Key_Home);
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Space ? "Space" : "Enter");
        const int turn = g_nTurn;
        // A key held down: one press, then the window system's repeats,
        // then the release.
        Deliver(QEvent::KeyPress, key, false);
        for (int i = 0; i < 3; ++i) {
            Deliver(QEvent::KeyRelease, key, true);
            Deliver(QEvent::KeyPress, key, true);
        }
        Deliver(QEvent::KeyRelease, key, false);
        EXPECT_EQ(g_nTurn, turn + 1);
    }
    EXPECT_EQ(view->m_board[0][24], 1);
    EXPECT_EQ(view->m_board[0][23], 0);
    EXPECT_EQ(view->m_board[0][22], CELL_EMPTY);
}

// A view smaller than the board, as the largest frames leave it (434 x 463
// under a 38-pixel frame): it shows the part of the canvas from its scroll
// origin, starting with the bottom row whole, follows the cursor, and
// clicks and the screen reader's cells name the cell shown under them.
class SmallViewTest : public KeyboardPlayTest {
protected:
    void SetUp() override
    {
        KeyboardPlayTest::SetUp();
        view->resize(kSmall);
        QApplication::sendPostedEvents();
    }
    static constexpr QSize kSmall{434, 463};

    QImage Visible() { return Canvas().copy(QRect(view->ScrollOrigin(), kSmall)); }
    QPoint Centre(QPoint cell) const { return cell * 20 + QPoint(10, 10) - view->ScrollOrigin(); }
};

TEST_F(SmallViewTest, ShowsTheBottomRowWholeFollowsTheCursorAndMapsClicksAndCellsThroughTheScroll)
{
    StartGame(0);
    EXPECT_EQ(view->ScrollOrigin(), QPoint(0, 500 - kSmall.height()));
    EXPECT_EQ(Shown(), Visible());

    // A click on the bottom left cell as shown places there.
    ClickAt(10, kSmall.height() - 10);
    EXPECT_EQ(view->m_board[0][24], 1);

    // The cursor in the last column brings it into sight, ring and all.
    Press(Qt::Key_End);
    EXPECT_EQ(view->ScrollOrigin(), QPoint(500 - kSmall.width(), 500 - kSmall.height()));
    EXPECT_EQ(Shown(), WithCursor(Canvas(), QPoint(24, 24), 0).copy(QRect(view->ScrollOrigin(), kSmall)));
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(board, nullptr);
    QAccessibleInterface* under = board->childAt(view->mapToGlobal(Centre(QPoint(24, 24))).x(),
                                                 view->mapToGlobal(Centre(QPoint(24, 24))).y());
    EXPECT_EQ(under, board->focusChild()) << "the cursor's cell is the one under it";
    Press(Qt::Key_Space);
    EXPECT_EQ(view->m_board[24][24], 0);
    ClickAt(Centre(QPoint(23, 24)).x(), Centre(QPoint(23, 24)).y());
    EXPECT_EQ(view->m_board[23][24], 1);

    // Back at the first column, the view is back at the left edge.
    Press(Qt::Key_Home);
    EXPECT_EQ(view->ScrollOrigin().x(), 0);
    EXPECT_EQ(Shown(), WithCursor(Canvas(), QPoint(0, 23), 0).copy(QRect(view->ScrollOrigin(), kSmall)));
}

} // namespace
