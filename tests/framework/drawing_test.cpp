// The drawing context's pixel rules, when its pixels reach the screen, and
// the overlay the view shows over them.
//
// Expected pictures are built here straight from the rules (which pixels a
// rectangle or line covers), never through the context under test.

#include "framework/docview/view.h"
#include "framework/drawing/drawing.h"
#include "framework/drawing/overlay.h"

#include "tests/support/picture.h"
#include "tests/support/screen.h"

#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

// These colours and the fixture's background all differ, so a pixel's colour tells which pen,
// brush or erase put it there. They are compared directly with QImage::pixel.
constexpr QRgb kPen = fw::RGB(10, 20, 30);
constexpr QRgb kBrush = fw::RGB(200, 100, 50);
constexpr QRgb kBlack = fw::RGB(0, 0, 0);
constexpr QRgb kWhite = fw::RGB(255, 255, 255);

// A view whose paint runs whatever the test puts in `draw`.
class CanvasView : public fw::View {
public:
    // Counts the paint before looking at `draw`, so `paints` also grows for a view with nothing to
    // draw. The check is needed because calling an empty std::function throws.
    void OnDraw(fw::DC* dc) override
    {
        ++paints;
        if (draw)
            draw(dc);
    }
    std::function<void(fw::DC*)> draw;
    int paints = 0;
};

// Gives each test its own shown view of 40 by 30 pixels, so valid pixels are x 0 to 39 and y 0 to
// 29. Many of the cases below pick coordinates around those limits.
class DrawingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Only the Base role is changed, to a colour no test draws with on purpose except where a
        // line is meant to be unseen.
        QPalette palette = view.palette();
        palette.setColor(QPalette::Base, QColor(90, 60, 30));
        view.setPalette(palette);
        view.resize(40, 30);
        view.show();
        // Many tests compare real screen pixels, so the window must be exposed first. A fatal
        // failure here in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Read after the palette is set; read earlier it would hold the old colour, and the
        // expected pictures would be wrong.
        background = view.WindowColour();
    }

    // Takes the view's size at the time of the call, so it follows a resize made by a test. RGB32
    // is also the canvas's own format.
    QImage Blank() const
    {
        QImage image(view.size(), QImage::Format_RGB32);
        image.fill(background);
        return image;
    }

    CanvasView view;
    QRgb background = 0;
};

TEST_F(DrawingTest, WindowColourIsThePaletteBase)
{
    // Compared with the literal colour rather than `background`, which itself came from
    // WindowColour() and would prove nothing.
    EXPECT_EQ(view.WindowColour(), qRgb(90, 60, 30));
    EXPECT_TRUE(test::SamePicture(test::OnScreen(&view), Blank()));
}

struct RectCase {
    const char* name;
    int left, top, right, bottom;
};

// The ring is drawn with the pen and lies inside the rectangle. For 1,1,4,4 the covered pixels are
// 1 to 3 each way, leaving only (2,2) for the brush; for 5,5,6,6 the single pixel is all ring.
TEST_F(DrawingTest, RectangleCoversLeftTopInclusiveRightBottomExclusiveWithPenRing)
{
    const RectCase cases[] = {
        {"ordinary", 3, 4, 10, 9},
        {"one pixel", 5, 5, 6, 6},
        {"one wide", 2, 1, 3, 8},
        {"two by two", 7, 7, 9, 9},
        {"three by three: one brush pixel", 1, 1, 4, 4},
        {"edges given swapped", 10, 9, 3, 4},
        {"empty width", 4, 4, 4, 9},
        {"empty height", 4, 4, 9, 4},
        {"cut by the left and top edges", -3, -2, 5, 6},
        {"cut by the right and bottom edges", 35, 25, 45, 36},
        {"wholly outside", 50, 50, 60, 60},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one canvas, so what the previous case drew has to go first.
        view.GetCanvas().Erase(background);
        {
            // Pen and brush are declared before the context, so they are destroyed after it. The
            // context gets pointers to them and must not outlive them.
            const fw::Pen pen(fw::PS_SOLID, 1, kPen);
            const fw::Brush brush(kBrush);
            fw::ClientDC dc(&view);
            dc.SelectObject(&pen);
            dc.SelectObject(&brush);
            dc.Rectangle(c.left, c.top, c.right, c.bottom);
        }
        QImage expected = Blank();
        // Sorting the edges makes 10,9,3,4 cover the same pixels as 3,4,10,9. With equal edges,
        // such as left and right both 4, the test below skips every pixel.
        const int l = std::min(c.left, c.right), r = std::max(c.left, c.right);
        const int t = std::min(c.top, c.bottom), b = std::max(c.top, c.bottom);
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                if (x < l || x >= r || y < t || y >= b)
                    continue;
                // Judged from the true edges, not from the image's. For -3,-2,5,6 column 0 is
                // therefore not ring: the visible part has pen only in column 4 and row 5, and
                // brush elsewhere.
                const bool ring = x == l || x == r - 1 || y == t || y == b - 1;
                expected.setPixel(x, y, ring ? kPen : kBrush);
            }
        }
        EXPECT_TRUE(test::SamePicture(view.GetCanvas().Image(), expected));
    }
}

TEST_F(DrawingTest, AFreshContextHasABlackPenAndAWhiteBrush)
{
    // Erased to a colour that is neither black nor white, so both defaults must really be drawn to
    // be seen, and (3,3) shows that the right and bottom edges are left out.
    view.GetCanvas().Erase(kPen);
    {
        fw::ClientDC dc(&view);
        dc.Rectangle(0, 0, 3, 3);
    }
    const QImage& image = view.GetCanvas().Image();
    EXPECT_EQ(image.pixel(0, 0), kBlack);
    EXPECT_EQ(image.pixel(2, 2), kBlack);
    EXPECT_EQ(image.pixel(1, 1), kWhite);
    EXPECT_EQ(image.pixel(3, 3), kPen);
}

// Width 0 is accepted like width 1. The refused calls pass another colour, so the last check shows
// that a failed CreatePen leaves the pen as it was. The fourth call has a valid width and fails on
// its style alone.
TEST_F(DrawingTest, OnlySolidOnePixelPensCanBeMade)
{
    fw::Pen pen;
    EXPECT_TRUE(pen.CreatePen(fw::PS_SOLID, 1, kPen));
    EXPECT_TRUE(pen.CreatePen(fw::PS_SOLID, 0, kPen));
    EXPECT_FALSE(pen.CreatePen(fw::PS_SOLID, 2, kBrush));
    EXPECT_FALSE(pen.CreatePen(1, 1, kBrush));
    EXPECT_EQ(pen.Colour(), kPen);
}

struct AxisLineCase {
    const char* name;
    QPoint from, to;
    std::vector<QPoint> covered;
};

// Direction matters: from x 2 to 6 covers 2 to 5, but from 6 to 2 covers 6 down to 3. Swapping the
// end points is therefore not the same line.
TEST_F(DrawingTest, AxisLinesCoverTheStartAndStopOnePixelShortOfTheEnd)
{
    const AxisLineCase cases[] = {
        {"rightwards", {2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"leftwards", {6, 3}, {2, 3}, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        {"downwards", {4, 1}, {4, 4}, {{4, 1}, {4, 2}, {4, 3}}},
        {"upwards", {4, 4}, {4, 1}, {{4, 4}, {4, 3}, {4, 2}}},
        {"one pixel long", {9, 9}, {10, 9}, {{9, 9}}},
        {"zero length", {9, 9}, {9, 9}, {}},
        {"from outside the image", {-5, 0}, {2, 0}, {{0, 0}, {1, 0}}},
        {"past the right edge", {37, 29}, {45, 29}, {{37, 29}, {38, 29}, {39, 29}}},
        {"row outside the image", {0, 30}, {10, 30}, {}},
    };
    for (const AxisLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        view.GetCanvas().Erase(background);
        {
            const fw::Pen pen(fw::PS_SOLID, 1, kPen);
            fw::ClientDC dc(&view);
            dc.SelectObject(&pen);
            dc.MoveTo(c.from.x(), c.from.y());
            dc.LineTo(c.to.x(), c.to.y());
        }
        // `covered` lists only pixels inside the image, since setPixel needs a valid position. The
        // line from x -5 to 2 would cover -5 to 1, of which 0 and 1 are listed.
        QImage expected = Blank();
        for (QPoint p : c.covered)
            expected.setPixel(p, kPen);
        EXPECT_TRUE(test::SamePicture(view.GetCanvas().Image(), expected));
    }
}

// The corner (4,1) is left out by the first line and drawn as the start of the second, so joined
// lines have no gap and only the final end point stays bare.
TEST_F(DrawingTest, LineToGoesOnFromTheLastEndPoint)
{
    {
        fw::ClientDC dc(&view);
        dc.MoveTo(1, 1);
        dc.LineTo(4, 1);
        dc.LineTo(4, 3);
        // Also from the end of a line that lay wholly outside the image.
        dc.MoveTo(0, 30);
        // Row 30 is just below the image, so nothing appears, yet the current position must still
        // move to (10,30). The next line then covers rows 30, 29 and 28, of which the last two are
        // visible.
        dc.LineTo(10, 30);
        dc.LineTo(10, 27);
    }
    QImage expected = Blank();
    for (QPoint p : {QPoint(1, 1), QPoint(2, 1), QPoint(3, 1), QPoint(4, 1), QPoint(4, 2), QPoint(10, 29),
                     QPoint(10, 28)})
        expected.setPixel(p, kBlack);
    EXPECT_TRUE(test::SamePicture(view.GetCanvas().Image(), expected));
}

// Any direction: a connected path of one pixel per step along the longer
// axis, starting at the start point, never touching the end point, and never
// further than half a pixel from the ideal line across the shorter axis.
TEST_F(DrawingTest, SlantedLinesAreBresenhamPathsOneShortOfTheEnd)
{
    // Most lines come with their reverse, because each direction leaves out a different end. All
    // lie inside the image, so no pixel is lost to clipping and the count below can be exact.
    const std::pair<QPoint, QPoint> lines[] = {
        {{0, 0}, {9, 9}},   {{9, 9}, {0, 0}},   {{0, 9}, {9, 0}},  {{9, 0}, {0, 9}},
        {{1, 2}, {30, 13}}, {{30, 13}, {1, 2}}, {{5, 1}, {8, 28}}, {{8, 28}, {5, 1}},
        {{0, 0}, {4, 2}},   {{3, 20}, {39, 0}},
    };
    for (const auto& [from, to] : lines) {
        SCOPED_TRACE(testing::Message() << "(" << from.x() << "," << from.y() << ") to ("
                                        << to.x() << "," << to.y() << ")");
        view.GetCanvas().Erase(background);
        {
            fw::ClientDC dc(&view);
            dc.MoveTo(from.x(), from.y());
            dc.LineTo(to.x(), to.y());
        }
        const QImage& image = view.GetCanvas().Image();
        // Collects whatever is not background, so stray pixels are counted along with the path
        // itself.
        std::set<std::pair<int, int>> drawn;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                    drawn.insert({x, y});

        const int dx = to.x() - from.x(), dy = to.y() - from.y();
        // The longer axis decides the number of steps. From (30,13) to (1,2) dx is -29 and dy is
        // -11, so x leads, there are 29 pixels, and x runs from 30 down to 2.
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const int steps = xMajor ? std::abs(dx) : std::abs(dy);
        ASSERT_EQ(int(drawn.size()), steps);
        EXPECT_TRUE(drawn.count({from.x(), from.y()}));
        EXPECT_FALSE(drawn.count({to.x(), to.y()}));
        // One pixel at each major coordinate from the start up to the end.
        for (int k = 0; k < steps; ++k) {
            const int major = (xMajor ? from.x() : from.y()) + k * ((xMajor ? dx : dy) > 0 ? 1 : -1);
            const double t = double(major - (xMajor ? from.x() : from.y())) / (xMajor ? dx : dy);
            // From (0,0) to (4,2) at x 1, t is 0.25 and the ideal y is 0.5, so y 0 and y 1 are
            // equally near. The limit of half a pixel accepts either; the tiny addition absorbs
            // floating-point error.
            const double ideal = (xMajor ? from.y() : from.x()) + t * (xMajor ? dy : dx);
            int found = 0;
            for (const auto& [x, y] : drawn) {
                if ((xMajor ? x : y) != major)
                    continue;
                ++found;
                EXPECT_LE(std::abs((xMajor ? y : x) - ideal), 0.5 + 1e-9) << "at " << x << "," << y;
            }
            // Together with the total checked above, one pixel at each major coordinate leaves no
            // room for a pixel off the path.
            EXPECT_EQ(found, 1) << "at major coordinate " << major;
        }
        // 45 degrees: exactly the diagonal.
        if (std::abs(dx) == std::abs(dy)) {
            for (int k = 0; k < steps; ++k)
                EXPECT_TRUE(drawn.count({from.x() + k * (dx > 0 ? 1 : -1), from.y() + k * (dy > 0 ? 1 : -1)}));
        }
    }
}

TEST_F(DrawingTest, OutsideAPaintTheDrawingIsOnTheScreenWhenTheContextIsReleased)
{
    // Showing the window has already run paints, so the count is compared with this value rather
    // than with zero.
    const int paintsBefore = view.paints;
    {
        const fw::Brush brush(kBrush);
        fw::ClientDC dc(&view);
        dc.SelectObject(&brush);
        dc.Rectangle(2, 2, 12, 12);
    }
    // No event has been processed since: the release itself showed it, and
    // without a paint request (OnDraw did not run).
    QImage expected = Blank();
    // The last covered row and column are 11, as the edge 12 is exclusive. The ring is black
    // because no pen was selected.
    for (int y = 2; y < 12; ++y)
        for (int x = 2; x < 12; ++x)
            expected.setPixel(x, y, x == 2 || x == 11 || y == 2 || y == 11 ? kBlack : kBrush);
    EXPECT_TRUE(test::SamePicture(test::OnScreen(&view), expected));
    EXPECT_EQ(view.paints, paintsBefore);
}

TEST_F(DrawingTest, APaintRequestErasesToTheWindowColourBeforeOnDraw)
{
    {
        // Covers the whole view, so any pixel the erase missed would still be black or white.
        // `draw` is empty here, which leaves the erase as the only thing the repaint does to the
        // image.
        fw::ClientDC dc(&view);
        dc.Rectangle(0, 0, 40, 30);
    }
    view.repaint();
    EXPECT_TRUE(test::SamePicture(test::OnScreen(&view), Blank()));
}

TEST_F(DrawingTest, InsideAPaintClientDrawingShowsAtTheEndOfThatPaintWithoutRecursion)
{
    // Ignores the context it is handed and opens its own on the same view. Releasing one outside a
    // paint shows the pixels at once; doing so here must not start a paint within the paint.
    view.draw = [this](fw::DC*) {
        const fw::Pen pen(fw::PS_SOLID, 1, kPen);
        fw::ClientDC dc(&view);
        dc.SelectObject(&pen);
        dc.MoveTo(0, 5);
        dc.LineTo(40, 5);
        // Several contexts in one paint, as a board view's paint has.
        fw::ClientDC second(&view);
        second.SelectObject(&pen);
        second.MoveTo(0, 7);
        second.LineTo(40, 7);
    };
    const int paintsBefore = view.paints;
    view.repaint();
    // repaint() has run the paint by the time it returns, so exactly one more shows that neither
    // release caused another.
    EXPECT_EQ(view.paints, paintsBefore + 1);
    QImage expected = Blank();
    for (int x = 0; x < 40; ++x) {
        expected.setPixel(x, 5, kPen);
        expected.setPixel(x, 7, kPen);
    }
    EXPECT_TRUE(test::SamePicture(test::OnScreen(&view), expected));
    // A widget grab is a paint request too, and shows the same.
    EXPECT_TRUE(test::SamePicture(view.grab().toImage().convertToFormat(QImage::Format_RGB32), expected));
}

TEST_F(DrawingTest, APaintRequestPendingWhenAContextIsReleasedStillRunsOnDraw)
{
    view.draw = [this](fw::DC*) {
        fw::ClientDC dc(&view);
        dc.Rectangle(20, 10, 30, 20);
    };
    view.repaint();
    const int paintsBefore = view.paints;
    // Only schedules a paint. The context released below shows its own pixels before that paint
    // has run, and must not use up the request, or OnDraw would be skipped.
    view.update();
    {
        fw::ClientDC dc(&view);
        dc.MoveTo(0, 0);
        dc.LineTo(5, 0);
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Only an increase is asked for, as the number of paints the event loop delivers is not part
    // of the rule.
    EXPECT_GT(view.paints, paintsBefore);
}

// A rectangle drawn again over itself changes nothing, so whatever finds it
// unchanged must miss no pixel: spoil one and draw again.
TEST_F(DrawingTest, ARectangleDrawnAgainRepairsAnyPixelThatDiffers)
{
    // Wider than the fixture's view, to make room for the rectangle that ends at 88 and the one
    // cut at the right edge, whose last visible column is 89.
    view.resize(90, 30);
    struct Case {
        const char* name;
        int left, right; // top 2, bottom 14
        int x, y;
    };
    // Each spoiled pixel sits where a comparison could stop short. For 1 to 20 the ring is columns
    // 1 and 19 and the inside is 2 to 18; rows run from 2 to 13, so (18,12) is the last inside
    // pixel.
    const Case cases[] = {
        {"block width, top left corner", 1, 20, 1, 2},
        {"block width, inside", 1, 20, 9, 8},
        {"block width, last inside pixel", 1, 20, 18, 12},
        {"block width, right edge", 1, 20, 19, 7},
        {"block width, bottom row", 1, 20, 10, 13},
        {"five wide, inside", 3, 8, 6, 5},
        {"three wide, the one inside column", 3, 6, 4, 9},
        {"wide, inside near the end", 2, 88, 86, 6},
        {"cut by the left edge, first pixel", -4, 15, 0, 6},
        {"cut by the right edge, last pixel", 70, 95, 89, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.GetCanvas().Erase(background);
        const fw::Brush brush(kBrush);
        // Used for both drawings, so the second differs from the first only in what it finds in
        // the image.
        const auto draw = [&] {
            fw::ClientDC dc(&view);
            dc.SelectObject(&brush);
            dc.Rectangle(c.left, 2, c.right, 14);
        };
        draw();
        // A deep copy: the canvas's image is about to be changed, and the expected picture must
        // not change with it.
        const QImage drawn = view.GetCanvas().Image().copy();
        // Spoiled in the image itself, outside the context's drawing.
        view.GetCanvas().Rectangle(c.x, c.y, c.x + 1, c.y + 1, kPen, kPen);
        ASSERT_EQ(view.GetCanvas().Image().pixel(c.x, c.y), kPen);
        draw();
        EXPECT_TRUE(test::SamePicture(view.GetCanvas().Image(), drawn));
    }
}

// Records the region of every paint event the view receives.
class PaintLog : public QObject {
public:
    // The filter sees an event before the widget does. Declared after the view, a log is destroyed
    // first, and QObject then removes the filter.
    explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        // False lets the event go on to the view; true would swallow the paint being recorded.
        return false;
    }
    std::vector<QRegion> regions;
};

TEST_F(DrawingTest, AContextShowsOnlyThePixelsItChanged)
{
    // Brings the screen up to date before recording starts, so leftovers from set-up cannot add to
    // the logged region.
    view.repaint();
    PaintLog log(&view);
    {
        const fw::Brush brush(kBrush);
        fw::ClientDC dc(&view);
        dc.SelectObject(&brush);
        dc.Rectangle(2, 2, 12, 12);
        // Drawn in the colours already there: not a change.
        dc.Rectangle(2, 2, 12, 12);
        // These lines run in the background colour along the bottom row, the right column and a
        // slant clear of the rectangle. A context that tracked what was drawn instead of what
        // changed would report a far larger region.
        const fw::Pen unseen(fw::PS_SOLID, 1, background);
        dc.SelectObject(&unseen);
        dc.MoveTo(0, 29);
        dc.LineTo(40, 29);
        dc.MoveTo(39, 0);
        dc.LineTo(39, 30);
        dc.LineTo(20, 10);
        // `unseen` was declared after the context and is destroyed before it, so it is deselected
        // while it still exists. The cast is there because a bare nullptr would fit a brush
        // pointer as well.
        dc.SelectObject(static_cast<const fw::Pen*>(nullptr));
    }
    // Fatal, because the next line reads the first entry. Several drawings in one context give a
    // single paint event at its release: pixels 2 to 11 each way, hence a region of 10 by 10.
    ASSERT_EQ(log.regions.size(), 1u);
    EXPECT_EQ(log.regions[0], QRegion(2, 2, 10, 10));
    {
        // Everything again as it is: nothing to show.
        const fw::Brush brush(kBrush);
        fw::ClientDC dc(&view);
        dc.SelectObject(&brush);
        dc.Rectangle(2, 2, 12, 12);
    }
    EXPECT_EQ(log.regions.size(), 1u);
    QImage expected = Blank();
    for (int y = 2; y < 12; ++y)
        for (int x = 2; x < 12; ++x)
            expected.setPixel(x, y, x == 2 || x == 11 || y == 2 || y == 11 ? kBlack : kBrush);
    EXPECT_TRUE(test::SamePicture(test::OnScreen(&view), expected));
}

// A paint request redraws the whole image but shows only its own region (a
// grab none of it): the rest reaches the screen with the next context
// released, or on the next turn of the event loop.
TEST_F(DrawingTest, WhatAPaintRedrewWithoutShowingItReachesTheScreen)
{
    struct Case {
        const char* name;
        std::function<void(fw::View&)> paint;
        bool byContext;
    };
    const Case cases[] = {
        {"part of the view, then a context", [](fw::View& v) { v.repaint(0, 0, 10, 10); }, true},
        {"part of the view, then the event loop", [](fw::View& v) { v.repaint(0, 0, 10, 10); }, false},
        {"a grab, then a context", [](fw::View& v) { v.grab(); }, true},
        {"a grab, then the event loop", [](fw::View& v) { v.grab(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With nothing to draw, a paint only erases the image, and each case starts from a blank
        // view on the screen as well.
        view.draw = nullptr;
        view.repaint();
        {
            fw::ClientDC dc(&view);
            // Fills image and screen alike. After the paint below the image is blank, while the
            // screen still has this rectangle outside the region shown, and only a later step can
            // clear it.
            dc.Rectangle(0, 0, 40, 30);
        }
        // The next paint erases that rectangle in the image.
        c.paint(view);
        QImage expected = Blank();
        if (c.byContext) {
            fw::ClientDC dc(&view);
            // A single black pixel outside the 10 by 10 part repainted above. Its release must
            // show not just this pixel but also the erased ones still waiting.
            dc.Rectangle(30, 20, 31, 21);
            expected.setPixel(30, 20, kBlack);
        } else {
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(test::SamePicture(test::OnScreen(&view), expected));
    }
}

TEST_F(DrawingTest, AChangeOfSizeGivesANewImageInTheWindowColour)
{
    {
        fw::ClientDC dc(&view);
        // Marks the whole old image, so any pixel carried over into the new one would be seen.
        dc.Rectangle(0, 0, 40, 30);
    }
    view.resize(60, 50);
    // Read straight after the resize with no event processed in between, so the new image must
    // already be there.
    const QImage& image = view.GetCanvas().Image();
    EXPECT_EQ(image.size(), QSize(60, 50));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    QImage expected(60, 50, QImage::Format_RGB32);
    expected.fill(background);
    EXPECT_TRUE(test::SamePicture(image, expected));
}


// An overlay is shown over the canvas, never drawn into it: the expected
// picture is the canvas's with each outline's ring painted over it by a
// plain loop, in list order.
QImage WithOverlay(QImage picture, const fw::Overlay& overlay)
{
    for (const fw::Outline& o : overlay) {
        const QRect r = o.rect;
        // QRect's right() and bottom() are the last pixels inside, hence the inclusive limits.
        // Only the loops are cut to the picture; the distance below still uses the full rectangle,
        // so an edge outside the view is not redrawn along the border.
        for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), picture.height() - 1); ++y) {
            for (int x = std::max(r.left(), 0); x <= std::min(r.right(), picture.width() - 1); ++x) {
                // The distance to the nearest edge, 0 on the outermost pixels. For QRect(20, 5, 6,
                // 5) it never exceeds 2, so width 3 fills the rectangle.
                const int inset = std::min({x - r.left(), r.right() - x, y - r.top(), r.bottom() - y});
                if (inset < o.width)
                    picture.setPixel(x, y, o.colour);
            }
        }
    }
    return picture;
}

TEST_F(DrawingTest, AnOverlayShowsOverTheCanvasAtOnceAndGoesWithoutATrace)
{
    constexpr QRgb kRed = fw::RGB(255, 0, 0);
    constexpr QRgb kBlue = fw::RGB(0, 0, 255);
    // In the case with two outlines, black covers columns 2 to 6 on the left and red then takes 3
    // to 5, so black shows on both sides of the red. Painted in the other order, the red would
    // vanish there.
    const struct {
        const char* name;
        fw::Overlay overlay;
    } cases[] = {
        {"a ring one pixel wide", {{QRect(3, 4, 10, 8), 1, kRed}}},
        {"a ring three pixels wide", {{QRect(3, 4, 12, 10), 3, kRed}}},
        {"a ring as wide as half the rectangle fills it", {{QRect(20, 5, 6, 5), 3, kBlue}}},
        {"a later outline over an earlier one",
         {{QRect(2, 2, 20, 20), 5, kBlack}, {QRect(3, 3, 18, 18), 3, kRed}}},
        {"cut by the view's edges", {{QRect(30, -3, 20, 10), 2, kBlue}}},
    };
    {
        const fw::Brush brush(kBrush);
        fw::ClientDC dc(&view);
        dc.SelectObject(&brush);
        dc.Rectangle(5, 5, 25, 20);
    }
    const QImage canvas = view.GetCanvas().Image().copy();
    const QImage before = test::OnScreen(&view);
    // Fatal, since the comparisons below assume that screen and canvas agree before an overlay is
    // set.
    ASSERT_TRUE(test::SamePicture(before, canvas));
    const int paintsBefore = view.paints;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.SetOverlay(c.overlay);
        // No event has been processed: setting it showed it.
        EXPECT_TRUE(test::SamePicture(test::OnScreen(&view), WithOverlay(canvas, c.overlay)));
        EXPECT_TRUE(test::SamePicture(view.GetCanvas().Image(), canvas)) << "the canvas keeps its pixels";
        // An empty list takes the overlay away. The screen must then equal the picture from
        // before, with the canvas pixels back under the ring.
        view.SetOverlay({});
        EXPECT_TRUE(test::SamePicture(test::OnScreen(&view), before));
    }
    // Showing and taking away an overlay runs no paint request.
    EXPECT_EQ(view.paints, paintsBefore);
}

TEST_F(DrawingTest, AnOverlayStaysOnTopOfDrawingPaintsAndGrabsAndMovesAsAWhole)
{
    // The two rectangles share no pixel: columns 4 to 15 against 18 to 29. Anything the first
    // leaves behind cannot be hidden by the second.
    const fw::Overlay first = {{QRect(4, 4, 12, 12), 2, kPen}};
    const fw::Overlay second = {{QRect(18, 10, 12, 12), 2, kPen}};
    view.draw = [this](fw::DC*) {
        fw::ClientDC dc(&view);
        dc.Rectangle(0, 0, 10, 10);
    };
    view.repaint();
    view.SetOverlay(first);
    // A context's drawing under the outline shows beneath it.
    {
        const fw::Brush brush(kBrush);
        fw::ClientDC dc(&view);
        dc.SelectObject(&brush);
        dc.Rectangle(8, 8, 30, 28);
    }
    const QImage canvas = view.GetCanvas().Image().copy();
    EXPECT_TRUE(test::SamePicture(test::OnScreen(&view), WithOverlay(canvas, first)));
    // (14,4) is on the outline's top row but outside both rectangles drawn so far, so in the
    // canvas it can only be background.
    EXPECT_EQ(canvas.pixel(14, 4), background) << "the outline is not in the canvas";

    // A paint request redraws the canvas; the outline is over it again.
    view.repaint();
    // Taken anew because the repaint erased the rectangle drawn from (8,8); the earlier copy no
    // longer matches the canvas.
    const QImage painted = view.GetCanvas().Image().copy();
    EXPECT_TRUE(test::SamePicture(test::OnScreen(&view), WithOverlay(painted, first)));
    EXPECT_TRUE(test::SamePicture(view.grab().toImage().convertToFormat(QImage::Format_RGB32),
                                  WithOverlay(painted, first)));

    // Moved, it leaves nothing where it was.
    view.SetOverlay(second);
    EXPECT_TRUE(test::SamePicture(test::OnScreen(&view), WithOverlay(painted, second)));
}

} // namespace
