// At a device pixel ratio of 2 the board is the ratio-1 picture with every
// logical pixel a 2 x 2 block of its exact colour (no smoothing, no seams),
// and a press anywhere in a logical pixel reaches the view as that pixel,
// so a click places in the same cell as at ratio 1.

#include "framework/docview/document.h"
#include "view/corvastin_view.h"

#include "tests/support/picture.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Colours without alpha, as pixels are compared.
constexpr QRgb kGrey = 0xc8c8c8;
constexpr QRgb kWhite = 0xffffff;
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kCyan = 0x00ffff;
constexpr QRgb kYellow = 0xffff00;
constexpr QRgb kLightRed = 0xff7d7d;

// What the widget shows, in device pixels. Qt 6.4's offscreen screen grab
// clips a scaled window to its logical size, so this reads the window's
// backing store, which on that platform is the screen itself.
QImage ShownInDevicePixels(QWidget* widget)
{
    QBackingStore* store = widget->window()->backingStore();
    if (store == nullptr || store->paintDevice()->devType() != QInternal::Image)
        return {};
    const QImage& image = *static_cast<const QImage*>(store->paintDevice());
    const qreal ratio = image.devicePixelRatio();
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0)) * ratio;
    return image.copy(QRect(at, widget->size() * ratio)).convertToFormat(QImage::Format_RGB32);
}

// Records the points its presses arrive at.
class RecordingBoard : public CCorvastinView {
public:
    void OnLButtonDown(unsigned, QPoint point) override { presses.push_back(point); }
    std::vector<QPoint> presses;
};

class BoardAtRatio2 : public testing::Test {
protected:
    void SetUp() override
    {
        view.SetDocument(&document);
        view.ClearBoard();
        // A block of each player on the bottom row, one stacked on top, and
        // a cell code that is no player's, which is never drawn.
        view.m_board[0][24] = 0;
        view.m_board[1][24] = 1;
        view.m_board[2][24] = 2;
        view.m_board[1][23] = 0;
        view.m_board[3][24] = 7;
        // Wider and taller than the board, so the window colour beyond it
        // is part of the picture.
        view.resize(510, 505);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_EQ(view.devicePixelRatio(), 2.0) << "QT_SCALE_FACTOR did not take";
    }

    // The ratio-1 picture: the view painted into a plain image.
    QImage RatioOnePicture()
    {
        QImage picture(view.size(), QImage::Format_RGB32);
        picture.setDevicePixelRatio(1.0);
        view.render(&picture);
        return picture;
    }

    fw::Document document;
    RecordingBoard view;
};

TEST_F(BoardAtRatio2, TheScreenShowsTheRatioOnePictureDoubledPixelForPixel)
{
    const QImage small = RatioOnePicture();
    // The reference itself obeys the pixel rules, so the comparison below
    // cannot pass on two equally wrong pictures.
    const QRgb window = view.WindowColour() & 0xffffffu;
    const struct {
        QPoint at;
        QRgb colour;
    } anchors[] = {
        {{0, 0}, kGrey},         {{10, 10}, kWhite}, {{499, 10}, kGrey},
        {{500, 10}, kGrey},      {{501, 10}, window},             {{10, 500}, kGrey},
        {{500, 500}, window},    {{1, 481}, kBlack},              {{2, 482}, kCyan},
        {{22, 490}, kYellow},    {{42, 490}, kLightRed},          {{22, 470}, kCyan},
        {{62, 490}, kWhite},
    };
    for (const auto& a : anchors) {
        SCOPED_TRACE(testing::Message() << "(" << a.at.x() << "," << a.at.y() << ")");
        EXPECT_EQ(small.pixel(a.at) & 0xffffffu, a.colour);
    }

    view.repaint();
    const QImage shown = ShownInDevicePixels(&view);
    QImage doubled(small.size() * 2, QImage::Format_RGB32);
    for (int y = 0; y < doubled.height(); ++y)
        for (int x = 0; x < doubled.width(); ++x)
            doubled.setPixel(x, y, small.pixel(x / 2, y / 2));
    EXPECT_TRUE(test::SamePicture(shown, doubled));
}

TEST_F(BoardAtRatio2, ABlockDrawnFromAHandlerIsSharpToo)
{
    // Outside a paint request, as after a click: the client context shows
    // its pixels at once, through the same unsmoothed blit.
    view.repaint();
    view.m_board[5][24] = 2;
    view.DrawBlocks();
    const QImage shown = ShownInDevicePixels(&view);
    const QImage small = RatioOnePicture();
    for (int y = 2 * 480; y < 2 * 500; ++y)
        for (int x = 2 * 100; x < 2 * 120; ++x)
            ASSERT_EQ(shown.pixel(x, y), small.pixel(x / 2, y / 2)) << x << "," << y;
}

TEST_F(BoardAtRatio2, ClicksThroughTheWindowArriveInLogicalPixels)
{
    // Through the window, so the platform's native-to-logical mapping runs.
    // (QTest takes the point (0, 0) to mean the window's centre.)
    const QPoint points[] = {{0, 1}, {19, 19}, {20, 20}, {255, 377}, {499, 499}};
    for (const QPoint& p : points)
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, p, 1000);
    ASSERT_EQ(view.presses.size(), std::size(points));
    for (size_t i = 0; i < std::size(points); ++i) {
        EXPECT_EQ(view.presses[i], points[i]);
        EXPECT_EQ(view.presses[i].x() / CELL_SIZE, points[i].x() / CELL_SIZE);
    }
}

TEST_F(BoardAtRatio2, APressInTheRightHalfOfALogicalPixelStaysInThatPixel)
{
    // Device pixel 39 is the right half of logical pixel 19, the last one of
    // column 0: rounding would put it in column 1.
    const struct {
        QPointF at;
        QPoint expected;
    } cases[] = {
        {{19.5, 19.5}, {19, 19}},
        {{39.5, 0.5}, {39, 0}},
        {{20.0, 20.0}, {20, 20}},
    };
    for (const auto& c : cases) {
        QMouseEvent press(QEvent::MouseButtonPress, c.at, view.mapToGlobal(c.at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, c.at, view.mapToGlobal(c.at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &release);
    }
    ASSERT_EQ(view.presses.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(view.presses[i], cases[i].expected);
}

} // namespace

namespace {

// The board view's own click handler, fed through the window at ratio 2.
class PlayAtRatio2 : public testing::Test {
protected:
    void SetUp() override
    {
        view.SetDocument(&document);
        view.ClearBoard();
        view.resize(500, 500);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_EQ(view.devicePixelRatio(), 2.0);
    }

    fw::Document document;
    CCorvastinView view;
};

TEST_F(PlayAtRatio2, AClickAtLogicalXYPlacesInCellXOver20YOver20)
{
    const struct {
        QPoint click;
        int column, row; // -1: refused, nothing placed
    } cases[] = {
        {{5, 490}, 0, 24},   {{39, 481}, 1, 24}, {{40, 499}, 2, 24},
        {{499, 480}, 24, 24}, {{45, 479}, 2, 23}, {{100, 100}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "click (" << c.click.x() << "," << c.click.y() << ")");
        int before[BOARD_COLUMNS][BOARD_ROWS];
        for (int i = 0; i < BOARD_COLUMNS; ++i)
            for (int j = 0; j < BOARD_ROWS; ++j)
                before[i][j] = view.m_board[i][j];
        const int player = view.CurrentPlayer();
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, c.click, 1000);
        for (int i = 0; i < BOARD_COLUMNS; ++i)
            for (int j = 0; j < BOARD_ROWS; ++j) {
                const bool placed = i == c.column && j == c.row;
                EXPECT_EQ(view.m_board[i][j], placed ? player : before[i][j])
                    << "cell " << i << "," << j;
            }
    }
}

} // namespace
