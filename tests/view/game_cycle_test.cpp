// The game cycle, played as people play it: left clicks on the board through
// the window system, the new-game command, and the "終了" box and the setup
// dialog answered while the handler that opened them waits. What is on the
// screen when a modal window opens is read from the screen itself.

#include "tests/support/modal.h"
#include "tests/support/picture.h"
#include "tests/view/game_fixture.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace boardtest;

using GameCycleTest = GameFixture;

TEST_F(GameCycleTest, TheNewGameCommandShowsTheEmptyBoardBeforeTheDialogOpens)
{
    EXPECT_TRUE(view->OnCmdMsg(fw::ID_FILE_NEW, false));
    // A game in progress, on the screen.
    view->m_nPlayers = 3;
    view->m_board[4][24] = 0;
    view->m_board[4][23] = 2;
    view->DrawBlocks();
    ASSERT_TRUE(test::SamePicture(Shown(), Board()));

    bool checked = false;
    AnswerSetup(kCancel, [&](QWidget*) {
        checked = true;
        EXPECT_TRUE(test::SamePicture(Shown(), Empty()));
        EXPECT_EQ(view->m_board[4][24], CELL_EMPTY);
        EXPECT_EQ(view->m_board[4][23], CELL_EMPTY);
    });
    ASSERT_TRUE(view->OnCmdMsg(fw::ID_FILE_NEW, true));
    EXPECT_TRUE(checked);
    // Cancelling starts the game all the same, with the dialog's initial
    // choice: two players; the old game does not come back.
    EXPECT_EQ(g_nTurn, 3);
    EXPECT_EQ(view->m_nPlayers, 2);
    EXPECT_TRUE(test::SamePicture(Shown(), Empty()));
}

// The codes the first clicks of a game get, for each way the game began.
struct TurnCase {
    const char* name;
    int second; // the second-list entry chosen, or kCancel
    int players;
    std::vector<int> codes;
};

TEST_F(GameCycleTest, AGameBegunByTheCommandOpensWithTheCounterAtThree)
{
    const TurnCase cases[] = {
        {"cancelled: two players", kCancel, 2, {1, 0, 1, 0}},
        {"なし: two players", 0, 2, {1, 0, 1, 0}},
        {"人: three players", 1, 3, {0, 1, 2, 0}},
        {"ＣＰＵ: three players", 2, 3, {0, 1, 2, 0}},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame(c.second);
        EXPECT_EQ(view->m_nPlayers, c.players);
        for (int col = 0; col < int(c.codes.size()); ++col) {
            // A refused click between two placements changes nothing: the
            // same player moves next.
            ClickCell(col, 10);
            // On the grid line x = 20 col, which belongs to column col.
            ClickAt(20 * col, 485);
        }
        EXPECT_EQ(BottomRow(int(c.codes.size())), c.codes);
        EXPECT_EQ(g_nTurn, 3 + int(c.codes.size()));
        EXPECT_TRUE(test::SamePicture(Shown(), Board()));
    }
}

// Plays a won game by clicks: every player in turn stacks in columns 0, 1,
// 2, then the first player completes the bottom row's four in column 3.
struct WinCase {
    const char* name;
    int firstSecond;  // the second-list entry of the game that is won
    int nextSecond;   // the one chosen after the win
    std::vector<int> codesAfterWin;
};

TEST_F(GameCycleTest, AWonGameShowsTheLineThenStartsTheNextWithTheCounterAtFour)
{
    const WinCase cases[] = {
        {"two players", 0, 0, {0, 1, 0}},
        {"three players", 1, 1, {1, 2, 0, 1}},
        {"three players, then two", 2, 0, {0, 1, 0}},
    };
    for (const WinCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame(c.firstSecond);
        const int players = view->m_nPlayers;
        const int winner = g_nTurn % players;
        for (int col = 0; col < 3; ++col)
            for (int p = 0; p < players; ++p)
                ClickCell(col, 24 - p);
        ASSERT_EQ(view->m_board[2][24], winner);

        test::MessageBoxInfo box;
        QImage behindBox, behindDialog;
        bool boxOpen = false;
        test::OnNextModal([&](QWidget* window) {
            boxOpen = true;
            box = test::ReadMessageBox(window);
            behindBox = Shown();
            AnswerSetup(
                c.nextSecond, [&](QWidget*) { behindDialog = Shown(); }, window);
            test::ClickButton(window, QStringLiteral("OK"));
        });
        // The state the winning picture is made of, before the click.
        QImage won = Board();
        PaintBlock(won, 3, 24, winner);
        ClickCell(3, 24);

        ASSERT_TRUE(boxOpen);
        EXPECT_TRUE(box.isMessageBox);
        EXPECT_EQ(box.text, QStringLiteral("終了"));
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
        EXPECT_TRUE(test::SamePicture(behindBox, won)) << "the winning block before the box";
        EXPECT_TRUE(test::SamePicture(behindDialog, Empty())) << "the empty board before the dialog";

        EXPECT_EQ(g_nTurn, 4);
        EXPECT_EQ(BottomRow(4), std::vector<int>(4, CELL_EMPTY));
        for (int col = 0; col < int(c.codesAfterWin.size()); ++col)
            ClickCell(col, 24);
        EXPECT_EQ(BottomRow(int(c.codesAfterWin.size())), c.codesAfterWin);
    }
}

// The mouse events that reach a widget, each with whether a modal window
// was open when it came.
class MouseLog : public QObject {
public:
    explicit MouseLog(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<std::pair<QEvent::Type, bool>> events;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
            events.emplace_back(event->type(), QApplication::activeModalWidget() != nullptr);
        return false;
    }
};

TEST_F(GameCycleTest, TheWinningClicksReleaseComesWhileTheBoxIsOpenAndTheNextGameBeginsNormally)
{
    // A user's button is still down when the press has brought up "終了":
    // the release comes to the board's window while the box is open, not
    // after the next game has begun, as a test click's would. The box holds
    // it back from the board like any other click meanwhile, and nothing of
    // it is left over for the next game.
    NewGame(0); // two players, player 1 first
    for (int col = 0; col < 3; ++col) {
        ClickCell(col, 24);
        ClickCell(col, 23);
    }
    QWindow* window = view->windowHandle();
    const QPoint winning = view->mapTo(view->window(), QPoint(70, 490));
    MouseLog log(view.get());
    bool boxOpen = false;
    test::OnNextModal([&](QWidget* box) {
        boxOpen = test::ReadMessageBox(box).text == QStringLiteral("終了");
        QTest::mouseRelease(window, Qt::LeftButton, {}, winning);
        AnswerSetup(0, {}, box);
        test::ClickButton(box, QStringLiteral("OK"));
    });
    QTest::mousePress(window, Qt::LeftButton, {}, winning);
    ASSERT_TRUE(boxOpen);
    EXPECT_EQ(log.events, (std::vector<std::pair<QEvent::Type, bool>>{{QEvent::MouseButtonPress, false}}));
    EXPECT_EQ(g_nTurn, 4);
    EXPECT_EQ(view->m_nPlayers, 2);
    EXPECT_TRUE(test::SamePicture(Shown(), Empty()));

    // The next game's first click places its first block, player 0's at 4.
    log.events.clear();
    ClickCell(0, 24);
    EXPECT_EQ(log.events, (std::vector<std::pair<QEvent::Type, bool>>{
                              {QEvent::MouseButtonPress, false}, {QEvent::MouseButtonRelease, false}}));
    EXPECT_EQ(BottomRow(2), (std::vector<int>{0, CELL_EMPTY}));
    EXPECT_EQ(g_nTurn, 5);
    EXPECT_TRUE(test::SamePicture(Shown(), Board()));
}

TEST_F(GameCycleTest, ALineCompletedOnTheLastPixelColumnOrRowEndsTheGameToo)
{
    const QPoint clicks[] = {{499, 490}, {490, 499}, {499, 499}};
    for (QPoint click : clicks) {
        SCOPED_TRACE(testing::Message() << "click at " << click.x() << "," << click.y());
        NewGame(0); // two players, player 1 first
        // Player 1 along the bottom row from column 21, player 0 above.
        for (int col = 21; col < 24; ++col) {
            ClickCell(col, 24);
            ClickCell(col, 23);
        }
        bool ended = false;
        test::OnNextModal([&](QWidget* window) {
            ended = test::ReadMessageBox(window).text == QStringLiteral("終了");
            AnswerSetup(0, {}, window);
            test::PressKey(window, Qt::Key_Escape); // any way of closing is OK
        });
        ClickAt(click.x(), click.y());
        EXPECT_TRUE(ended);
        EXPECT_EQ(g_nTurn, 4);
        EXPECT_EQ(view->m_board[24][24], CELL_EMPTY);
    }
}

TEST_F(GameCycleTest, ARefusedStartThenCancelWithTheSecondListEmptyKeepsThePlayerCount)
{
    NewGame(1);
    ASSERT_EQ(view->m_nPlayers, 3);
    ClickCell(0, 24);

    test::MessageBoxInfo range;
    int focusAfter = 0;
    AnswerSetup(kCancel, [&](QWidget* dialog) {
        // Enter at once: nothing is chosen, so the range message comes.
        test::OnNextModal(
            [&](QWidget* box) {
                range = test::ReadMessageBox(box);
                test::ClickButton(box, QStringLiteral("OK"));
            },
            5000, dialog);
        test::PressKey(dialog, Qt::Key_Return);
        QCoreApplication::processEvents();
        if (QWidget* focus = QApplication::focusWidget())
            focusAfter = focus->property(fw::kControlIdProperty).toInt();
    });
    ASSERT_TRUE(view->OnCmdMsg(fw::ID_FILE_NEW, true));

    EXPECT_EQ(range.text, QStringLiteral("Please enter an integer between 0 and 3."));
    EXPECT_EQ(focusAfter, IDC_OPPONENT2);
    // The second opponent read -1: the count stays; the game starts anew.
    EXPECT_EQ(view->m_nPlayers, 3);
    EXPECT_EQ(g_nTurn, 3);
    EXPECT_EQ(view->m_board[0][24], CELL_EMPTY);
}

TEST_F(GameCycleTest, ADoubleClickPlacesOneBlock)
{
    NewGame(0);
    test::DoubleClick(view.get(), QPoint(50, 490));
    EXPECT_EQ(view->m_board[2][24], 1);
    EXPECT_EQ(view->m_board[2][23], CELL_EMPTY);
    EXPECT_EQ(g_nTurn, 4);
    // The next player must click again.
    ClickCell(2, 23);
    EXPECT_EQ(view->m_board[2][23], 0);
}

TEST_F(GameCycleTest, AFullBoardWithoutALineRefusesEveryClickAndShowsNothing)
{
    NewGame(0);
    // Player 2's blocks everywhere: in a two-player game no line is anyone's.
    for (int col = 0; col < 25; ++col)
        for (int row = 0; row < 25; ++row)
            view->m_board[col][row] = 2;
    view->repaint();
    const QImage before = Shown();
    ASSERT_TRUE(test::SamePicture(before, Board()));

    // Should any window open, note it and close it rather than hang.
    bool sawModal = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            sawModal = true;
            modal->close();
        }
    });
    watch.start(20);
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 25; ++col)
            ClickCell(col, row);
    ClickAt(499, 499);
    watch.stop();

    EXPECT_FALSE(sawModal);
    EXPECT_EQ(g_nTurn, 3);
    EXPECT_TRUE(test::SamePicture(Shown(), before));
}

TEST_F(GameCycleTest, WhileTheSetupDialogIsOpenClicksOnTheBoardPlaceNothing)
{
    AnswerSetup(0, [&](QWidget*) {
        ClickCell(0, 24);
        ClickCell(1, 24);
    });
    ASSERT_TRUE(view->OnCmdMsg(fw::ID_FILE_NEW, true));
    EXPECT_EQ(BottomRow(2), (std::vector<int>{CELL_EMPTY, CELL_EMPTY}));
    EXPECT_EQ(g_nTurn, 3);
}

} // namespace
