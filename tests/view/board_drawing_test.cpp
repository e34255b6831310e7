// The board view's picture, pixel for pixel.
//
// The expected pictures come from the reference rasteriser of
// board_picture.h, not from the drawing context under test. The view's client area
// is larger than the board, so the window colour around it is checked too,
// including the floor row's strip below the board.

#include "framework/core/constants.h"
#include "framework/docview/document.h"
#include "view/corvastin_view.h"

#include "tests/support/picture.h"
#include "tests/support/screen.h"
#include "tests/view/board_picture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace boardtest;

constexpr QSize kClient(530, 525);

QImage Grab(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class BoardDrawingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A window colour unlike any board colour, so the test tells the
        // window colour around the board from the board's white.
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, QColor(90, 60, 30));
        view->setPalette(palette);
        view->SetDocument(&document);
        view->resize(kClient);
        view->ClearBoard();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        background = view->WindowColour();
        ASSERT_EQ(background, qRgb(90, 60, 30));
    }

    QImage Background() const { return boardtest::Background(kClient, background); }
    QImage Board() const { return boardtest::Board(*view, kClient, background); }

    // Blocks of all three players, in the edge column and row too, and
    // cells with codes no block is drawn for.
    void SetMixedBoard()
    {
        CBoardState& s = *view;
        s.m_board[0][24] = 0;
        s.m_board[24][24] = 1;
        s.m_board[24][23] = 2;
        s.m_board[24][22] = 0;
        s.m_board[12][24] = 2;
        s.m_board[12][23] = 1;
        s.m_board[13][24] = 1;
        s.m_board[3][0] = 2;   // the top row
        s.m_board[5][24] = 7;  // no player's code
        s.m_board[6][24] = CELL_FLOOR;
        s.m_board[7][24] = -5;
        s.m_board[8][25] = 0;  // a player code in the floor row
    }

    fw::Document document;
    std::unique_ptr<CCorvastinView> view = std::make_unique<CCorvastinView>();
    QRgb background = 0;
};

TEST_F(BoardDrawingTest, AnEmptyBoardIsTheWhiteSquareWithItsGridAndWindowColourAround)
{
    QImage expected = Background();
    PaintGrid(expected);
    const QImage shown = Grab(*view);
    EXPECT_TRUE(test::SamePicture(shown, expected));
    // The rules that are easiest to get wrong, by name.
    EXPECT_EQ(shown.pixel(499, 250), kGrey) << "right edge two pixels wide";
    EXPECT_EQ(shown.pixel(250, 499), kGrey) << "bottom edge two pixels wide";
    EXPECT_EQ(shown.pixel(500, 499), kGrey) << "last vertical line reaches y = 499";
    EXPECT_EQ(shown.pixel(500, 500), background) << "(500, 500) untouched";
    EXPECT_EQ(shown.pixel(501, 0), background);
}

TEST_F(BoardDrawingTest, BlocksOfAllPlayersAreOutlinedSquaresInsideTheGrid)
{
    SetMixedBoard();
    // From a paint request.
    EXPECT_TRUE(test::SamePicture(Grab(*view), Board()));
    // And straight from a handler, outside any paint: on screen at once.
    view->GetCanvas().Erase(background);
    view->DrawGrid();
    view->DrawBlocks();
    EXPECT_TRUE(test::SamePicture(test::OnScreen(view.get()), Board()));
}

TEST_F(BoardDrawingTest, DrawBlocksNeverErasesAndDrawGridWipesEveryBlock)
{
    SetMixedBoard();
    view->repaint();
    const QImage before = test::OnScreen(view.get());
    ASSERT_TRUE(test::SamePicture(before, Board()));

    // An emptied cell keeps the block last drawn in it.
    view->m_board[24][22] = CELL_EMPTY;
    view->m_board[0][24] = CELL_EMPTY;
    view->DrawBlocks();
    EXPECT_TRUE(test::SamePicture(test::OnScreen(view.get()), before));

    // DrawGrid shows an empty board, whatever the cells hold; a second one
    // changes nothing.
    QImage empty = Background();
    PaintGrid(empty);
    view->DrawGrid();
    EXPECT_TRUE(test::SamePicture(test::OnScreen(view.get()), empty));
    view->DrawGrid();
    EXPECT_TRUE(test::SamePicture(test::OnScreen(view.get()), empty));

    // DrawBlocks after DrawGrid shows exactly the blocks of the state.
    view->DrawBlocks();
    EXPECT_TRUE(test::SamePicture(test::OnScreen(view.get()), Board()));
}

TEST_F(BoardDrawingTest, WithoutADocumentOnlyTheWindowColourShows)
{
    view->SetDocument(nullptr);
    SetMixedBoard();
    EXPECT_TRUE(test::SamePicture(Grab(*view), Background()));
    view->repaint();
    EXPECT_TRUE(test::SamePicture(test::OnScreen(view.get()), Background()));
}

TEST_F(BoardDrawingTest, APaintSetsTheBoardSizeFirst)
{
    view->m_nWidth = 3;
    view->m_nHeight = 2;
    view->repaint();
    EXPECT_EQ(view->m_nWidth, 25);
    EXPECT_EQ(view->m_nHeight, 25);
    QImage expected = Background();
    PaintGrid(expected);
    EXPECT_TRUE(test::SamePicture(test::OnScreen(view.get()), expected));
}

TEST(BoardViewRecord, TheTemplateCanMakeTheViewByItsRecord)
{
    const fw::RuntimeClass& record = CCorvastinView::classCCorvastinView;
    EXPECT_STREQ(record.className, "CCorvastinView");
    EXPECT_EQ(record.baseClass, &fw::View::classView);
    ASSERT_NE(record.create, nullptr);
    std::unique_ptr<fw::CommandTarget> made(record.create());
    auto* view = dynamic_cast<CCorvastinView*>(made.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRuntimeClass(), &record);
    EXPECT_TRUE(view->GetRuntimeClass()->IsDerivedFrom(&fw::View::classView));
}

TEST(BoardViewRecord, CommandsTheViewDoesNotTakeGoOnToItsDocument)
{
    fw::Document document;
    CCorvastinView view;
    EXPECT_FALSE(view.OnCmdMsg(fw::ID_FILE_SAVE, false));
    view.SetDocument(&document);
    EXPECT_TRUE(view.OnCmdMsg(fw::ID_FILE_SAVE, false));
    EXPECT_FALSE(view.OnCmdMsg(fw::ID_APP_ABOUT, false));
}

} // namespace
