// The board as assistive technology reads it through Qt's accessibility
// interfaces, after moves made by keys: a table of 25 x 25 cells, each named
// by its column, row and content, the cursor's cell the focused one, and
// the turn or the winner in the board's description.

#include "tests/support/modal.h"
#include "tests/view/game_fixture.h"

#include <QAccessible>

#include <gtest/gtest.h>

namespace {

using namespace boardtest;

class BoardAccessTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        FocusBoard();
        board = QAccessible::queryAccessibleInterface(view.get());
        ASSERT_NE(board, nullptr);
        table = board->tableInterface();
        ASSERT_NE(table, nullptr);
    }

    // The cells whose state says focused.
    std::vector<QPoint> Focused() const
    {
        std::vector<QPoint> cells;
        for (int row = 0; row < 25; ++row)
            for (int col = 0; col < 25; ++col)
                if (table->cellAt(row, col)->state().focused)
                    cells.emplace_back(col, row);
        return cells;
    }

    QString Description() const { return board->text(QAccessible::Description); }

    QAccessibleInterface* board = nullptr;
    QAccessibleTableInterface* table = nullptr;
};

TEST_F(BoardAccessTest, TheBoardIsATableOfNamedCellsWithTheCursorsCellFocused)
{
    EXPECT_EQ(board->role(), QAccessible::Table);
    EXPECT_EQ(board->text(QAccessible::Name), QStringLiteral("盤面 "));
    EXPECT_EQ(table->rowCount(), 25);
    EXPECT_EQ(table->columnCount(), 25);
    EXPECT_EQ(board->childCount(), 625);

    // Two players, yellow first: yellow, cyan, yellow; the cursor left of
    // the last block.
    StartGame(0);
    EXPECT_EQ(Description(), QStringLiteral("2人対戦 黄色の番 "));
    EXPECT_EQ(board->focusChild(), nullptr) << "no cell is focused before a key";
    EXPECT_TRUE(Focused().empty());
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_Space, Qt::Key_Right, Qt::Key_Space, Qt::Key_End,
                        Qt::Key_Space, Qt::Key_Left})
        Press(key);
    ASSERT_EQ(view->CursorCell(), QPoint(23, 24));
    EXPECT_EQ(Description(), QStringLiteral("2人対戦 シアンの番 "));

    const struct {
        int col, row;
        const char* name;
    } cells[] = {
        {0, 24, "1列 25行 黄色 "},  {1, 24, "2列 25行 シアン "}, {24, 24, "25列 25行 黄色 "},
        {23, 24, "24列 25行 空き "}, {0, 23, "1列 24行 空き "},  {12, 0, "13列 1行 空き "},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* cell = table->cellAt(c.row, c.col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->parent(), board);
        // Children count in rows, as Qt's own tables do, and each cell is
        // one interface however it is asked for.
        const int index = c.row * 25 + c.col;
        EXPECT_EQ(board->child(index), cell);
        EXPECT_EQ(board->indexOfChild(cell), index);
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->columnIndex(), c.col);
        EXPECT_EQ(place->rowIndex(), c.row);
        EXPECT_EQ(place->table(), board);
        const QRect onScreen(view->mapToGlobal(QPoint(20 * c.col, 20 * c.row)), QSize(20, 20));
        EXPECT_EQ(cell->rect(), onScreen);
        EXPECT_EQ(board->childAt(onScreen.center().x(), onScreen.center().y()), cell);
    }
    EXPECT_EQ(Focused(), std::vector<QPoint>{QPoint(23, 24)});
    EXPECT_EQ(board->focusChild(), table->cellAt(24, 23));

    // The third player's colour, in a game of three: cyan first.
    StartGame(1);
    EXPECT_TRUE(Focused().empty()) << "a new game hides the cursor";
    EXPECT_EQ(Description(), QStringLiteral("3人対戦 シアンの番 "));
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_Space, Qt::Key_Space, Qt::Key_Space})
        Press(key);
    EXPECT_EQ(table->cellAt(24, 0)->text(QAccessible::Name), QStringLiteral("1列 25行 シアン "));
    EXPECT_EQ(table->cellAt(23, 0)->text(QAccessible::Name), QStringLiteral("1列 24行 黄色 "));
    EXPECT_EQ(table->cellAt(22, 0)->text(QAccessible::Name), QStringLiteral("1列 23行 薄い赤 "));
    EXPECT_EQ(Focused(), std::vector<QPoint>{QPoint(0, 21)});
    EXPECT_EQ(table->cellAt(24, 1)->text(QAccessible::Name), QStringLiteral("2列 25行 空き "))
        << "the old game's cells are empty again";
}

TEST_F(BoardAccessTest, WhileTheBoxShowsTheDescriptionNamesTheWinnerAndNoCellIsFocused)
{
    StartGame(0);
    KeysUpToAWin();
    QString during;
    std::vector<QPoint> focusedDuring{{-1, -1}};
    test::OnNextModal([&](QWidget* box) {
        during = Description();
        focusedDuring = Focused();
        AnswerSetup(1, {}, box);
        test::ClickButton(box, QStringLiteral("OK"));
    });
    Press(Qt::Key_Space);
    EXPECT_EQ(during, QStringLiteral("黄色の勝ち "));
    EXPECT_TRUE(focusedDuring.empty()) << "the box has the focus";
    // The next game, begun by the win: three players, yellow first.
    EXPECT_EQ(Description(), QStringLiteral("3人対戦 黄色の番 "));
    EXPECT_EQ(table->cellAt(24, 0)->text(QAccessible::Name), QStringLiteral("1列 25行 空き "));
}

} // namespace
