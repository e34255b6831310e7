// Whatever the shapes and their order, a canvas's picture must be the one
// that drawing them one by one by the pixel rules gives, and the part it
// reports unshown must hold every pixel that changed and reach no further
// than their bounds.
//
// The expected pictures come from a plain pixel loop over the rules here,
// never from the canvas under test.

#include "framework/docview/view.h"
#include "framework/drawing/canvas.h"
#include "framework/drawing/drawing.h"

#include "tests/support/picture.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

class CanvasView : public fw::View {
public:
    void OnDraw(fw::DC*) override {}
};

void ExpectedRectangle(QImage& image, int left, int top, int right, int bottom, QRgb pen,
                       QRgb brush)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!image.rect().contains(x, y))
                continue;
            const bool ring = x == left || x == right - 1 || y == top || y == bottom - 1;
            image.setPixel(x, y, ring ? pen : brush);
        }
    }
}

// Horizontal or vertical: the start, up to but not including the end.
void ExpectedLine(QImage& image, QPoint from, QPoint to, QRgb pen)
{
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()),
                      (to.y() > from.y()) - (to.y() < from.y()));
    for (QPoint p = from; p != to; p += step) {
        if (image.rect().contains(p))
            image.setPixel(p, pen);
    }
}

// The unshown part against the pixels that changed: it holds each of them,
// and its bounds are theirs.
testing::AssertionResult CoversExactlyTheChange(const QRegion& unshown, const QImage& before,
                                               const QImage& after)
{
    QRect bounds;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y))
                continue;
            bounds |= QRect(x, y, 1, 1);
            if (!unshown.contains(QPoint(x, y)))
                return testing::AssertionFailure() << "changed pixel " << x << "," << y
                                                   << " not in the unshown part";
        }
    }
    if (unshown.boundingRect() != bounds) {
        const QRect b = unshown.boundingRect();
        return testing::AssertionFailure()
               << "unshown bounds " << b.x() << "," << b.y() << " " << b.width() << "x"
               << b.height() << ", changed " << bounds.x() << "," << bounds.y() << " "
               << bounds.width() << "x" << bounds.height();
    }
    return testing::AssertionSuccess();
}

// Everything the canvas holds counts as shown, as after a paint.
void AllShown(fw::Canvas& canvas)
{
    canvas.Shown(QRegion(canvas.Image().rect()));
}

class CanvasTest : public testing::Test {
protected:
    void SetUp() override { canvas.Resize({37, 23}, fw::RGB(90, 60, 30)); }
    fw::Canvas canvas;
};

class ViewCanvasTest : public testing::Test {
protected:
    void SetUp() override { view.resize(37, 23); }
    CanvasView view;
};

// Seeded random sequences: overlapping, clipped, swapped, thin and one-row
// rectangles and lines, in few colours so that shapes often repeat what is
// under them; the image is sometimes read in the middle of a sequence.
TEST_F(CanvasTest, AnySequenceGivesThePictureOfDrawingOneByOne)
{
    const QRgb colours[] = {fw::RGB(255, 255, 255), fw::RGB(200, 200, 200), fw::RGB(0, 0, 0),
                            fw::RGB(0, 255, 255)};
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        std::mt19937 random(seed);
        const auto pick = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        for (int sequence = 0; sequence < 300; ++sequence) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", sequence " << sequence);
            // A picture of random pixels to draw over, all of it shown.
            const QSize size = canvas.Size();
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb colour = colours[pick(0, 3)];
                    canvas.Rectangle(x, y, x + 1, y + 1, colour, colour);
                }
            }
            AllShown(canvas);
            const QImage before = canvas.Image().copy();
            QImage expected = before.copy();

            const int shapes = pick(1, 14);
            for (int n = 0; n < shapes; ++n) {
                const QRgb pen = colours[pick(0, 3)];
                const QRgb brush = colours[pick(0, 3)];
                const int x = pick(-6, 40);
                const int y = pick(-6, 26);
                // Thin and short ones often: they are the edge cases.
                const int w = pick(0, 3) == 0 ? pick(-3, 3) : pick(-20, 30);
                const int h = pick(0, 3) == 0 ? pick(-3, 3) : pick(-20, 30);
                switch (pick(0, 4)) {
                case 0:
                    canvas.Line({x, y}, {x + w, y}, pen);
                    ExpectedLine(expected, {x, y}, {x + w, y}, pen);
                    break;
                case 1:
                    canvas.Line({x, y}, {x, y + h}, pen);
                    ExpectedLine(expected, {x, y}, {x, y + h}, pen);
                    break;
                default:
                    canvas.Rectangle(x, y, x + w, y + h, pen, brush);
                    ExpectedRectangle(expected, x, y, x + w, y + h, pen, brush);
                    break;
                }
                if (pick(0, 19) == 0) {
                    // Read in the middle, the image is the picture so far.
                    ASSERT_TRUE(test::SamePicture(canvas.Image(), expected));
                }
            }
            ASSERT_TRUE(test::SamePicture(canvas.Image(), expected));
            ASSERT_TRUE(CoversExactlyTheChange(canvas.Unshown(), before, expected));
        }
    }
}

// A grid: one square with lines over all of it, and rows of outlined squares
// inside its cells; drawn again, nothing changes.
TEST_F(CanvasTest, AGridAndSquaresInItsCellsDrawnAgainChangeNothing)
{
    canvas.Resize({101, 101}, fw::RGB(90, 60, 30));
    const QRgb grey = fw::RGB(200, 200, 200);
    const QRgb white = fw::RGB(255, 255, 255);
    const QRgb black = fw::RGB(0, 0, 0);
    const QRgb cyan = fw::RGB(0, 255, 255);
    const auto draw = [&] {
        AllShown(canvas);
        canvas.Rectangle(0, 0, 100, 100, grey, white);
        for (int i = 0; i <= 5; ++i)
            canvas.Line({20 * i, 0}, {20 * i, 100}, grey);
        for (int j = 0; j <= 5; ++j)
            canvas.Line({0, 20 * j}, {100, 20 * j}, grey);
        for (int i = 0; i < 5; ++i)
            for (int j = 2; j < 5; ++j)
                canvas.Rectangle(20 * i + 1, 20 * j + 1, 20 * i + 20, 20 * j + 20, black, cyan);
        return canvas.Unshown();
    };

    const QImage before = canvas.Image().copy();
    QImage expected = before.copy();
    ExpectedRectangle(expected, 0, 0, 100, 100, grey, white);
    for (int k = 0; k <= 5; ++k) {
        ExpectedLine(expected, {20 * k, 0}, {20 * k, 100}, grey);
        ExpectedLine(expected, {0, 20 * k}, {100, 20 * k}, grey);
    }
    for (int i = 0; i < 5; ++i)
        for (int j = 2; j < 5; ++j)
            ExpectedRectangle(expected, 20 * i + 1, 20 * j + 1, 20 * i + 20, 20 * j + 20,
                              black, cyan);

    const QRegion first = draw();
    EXPECT_TRUE(test::SamePicture(canvas.Image(), expected));
    EXPECT_TRUE(CoversExactlyTheChange(first, before, expected));
    EXPECT_TRUE(draw().isEmpty());
    EXPECT_TRUE(test::SamePicture(canvas.Image(), expected));
}

// More colours than a table of them holds: the picture and what changed
// stay exact across the change to 32-bit pixels, what was drawn before it
// included, and an erased picture starts afresh.
TEST_F(CanvasTest, MoreThanTwoHundredFiftySixColoursStayExact)
{
    AllShown(canvas);
    const QImage before = canvas.Image().copy();
    QImage expected = before.copy();
    // A first shape drawn over, and back in its place's colours, after the
    // change: only the distinct colours below count as changed.
    canvas.Rectangle(0, 0, 37, 1, fw::RGB(1, 1, 1), fw::RGB(1, 1, 1));
    for (int n = 0; n < 300; ++n) {
        const int x = n % 37;
        const int y = 3 + n / 37;
        const QRgb colour = fw::RGB(n % 256, n / 256, 7);
        canvas.Rectangle(x, y, x + 1, y + 1, colour, colour);
        ExpectedRectangle(expected, x, y, x + 1, y + 1, colour, colour);
    }
    canvas.Rectangle(0, 0, 37, 1, fw::RGB(90, 60, 30), fw::RGB(90, 60, 30));
    EXPECT_TRUE(test::SamePicture(canvas.Image(), expected));
    EXPECT_TRUE(CoversExactlyTheChange(canvas.Unshown(), before, expected));

    canvas.Erase(fw::RGB(4, 5, 6));
    canvas.Line({0, 0}, {5, 5}, fw::RGB(9, 9, 9));
    QImage erased(canvas.Size(), QImage::Format_RGB32);
    erased.fill(fw::RGB(4, 5, 6));
    for (int i = 0; i < 5; ++i)
        erased.setPixel(i, i, fw::RGB(9, 9, 9));
    EXPECT_TRUE(test::SamePicture(canvas.Image(), erased));
}

// Erasing paints over whatever is held; a new or erased image is all
// unshown until its owner says what it has shown.
TEST_F(CanvasTest, AnErasedImageIsAllUnshownAndCoversWhatWasHeld)
{
    canvas.Rectangle(0, 0, 10, 10, fw::RGB(0, 0, 0), fw::RGB(0, 255, 255));
    canvas.Erase(fw::RGB(1, 2, 3));
    QImage expected(canvas.Size(), QImage::Format_RGB32);
    expected.fill(fw::RGB(1, 2, 3));
    EXPECT_TRUE(test::SamePicture(canvas.Image(), expected));
    EXPECT_EQ(canvas.Unshown(), QRegion(0, 0, 37, 23));
    canvas.Shown(QRegion(0, 0, 37, 10));
    EXPECT_EQ(canvas.Unshown(), QRegion(0, 10, 37, 13));
    canvas.Resize({20, 10}, fw::RGB(1, 2, 3));
    EXPECT_EQ(canvas.Unshown(), QRegion(0, 0, 20, 10));
}

// A slanted line is drawn at once, over what was held before it and under
// what comes after it.
TEST_F(CanvasTest, ASlantedLineKeepsItsPlaceInTheOrder)
{
    const QRgb red = fw::RGB(255, 0, 0);
    const QRgb blue = fw::RGB(0, 0, 255);
    canvas.Rectangle(0, 0, 20, 20, fw::RGB(0, 0, 0), blue);
    canvas.Line({0, 0}, {20, 20}, red);
    canvas.Rectangle(10, 10, 30, 30, red, blue);
    const QImage& image = canvas.Image();
    EXPECT_EQ(image.pixel(5, 5), red);
    EXPECT_EQ(image.pixel(6, 5), blue);
    EXPECT_EQ(image.pixel(15, 15), blue);
    EXPECT_EQ(image.pixel(10, 10), red);
}

// Two contexts on one view: the second's drawing comes after the first's.
TEST_F(ViewCanvasTest, TwoContextsDrawInTheOrderTheyWereUsed)
{
    const fw::Brush first(fw::RGB(1, 2, 3));
    const fw::Brush second(fw::RGB(4, 5, 6));
    {
        fw::ClientDC a(&view);
        fw::ClientDC b(&view);
        a.SelectObject(&first);
        b.SelectObject(&second);
        a.Rectangle(0, 0, 10, 10);
        b.Rectangle(2, 2, 12, 12);
        a.Rectangle(4, 4, 14, 14);
        a.SelectObject(static_cast<const fw::Brush*>(nullptr));
        b.SelectObject(static_cast<const fw::Brush*>(nullptr));
    }
    const QImage& image = view.GetCanvas().Image();
    EXPECT_EQ(image.pixel(1, 1), fw::RGB(1, 2, 3));
    EXPECT_EQ(image.pixel(3, 3), fw::RGB(4, 5, 6));
    EXPECT_EQ(image.pixel(5, 5), fw::RGB(1, 2, 3));
    EXPECT_EQ(image.pixel(12, 12), fw::RGB(1, 2, 3));
}

// A change of size in the middle of a context's drawing: what was drawn
// went into the old image, and the new one starts in the window colour.
TEST_F(ViewCanvasTest, AChangeOfSizeWhileDrawingIsHeldIsSafe)
{
    const fw::Brush brush(fw::RGB(0, 255, 255));
    fw::ClientDC dc(&view);
    dc.SelectObject(&brush);
    dc.Rectangle(0, 0, 37, 23);
    view.resize(10, 8);
    QImage expected(10, 8, QImage::Format_RGB32);
    expected.fill(view.WindowColour());
    EXPECT_TRUE(test::SamePicture(view.GetCanvas().Image(), expected));
    dc.Rectangle(-5, -5, 50, 50);
    ExpectedRectangle(expected, -5, -5, 50, 50, fw::RGB(0, 0, 0), fw::RGB(0, 255, 255));
    EXPECT_TRUE(test::SamePicture(view.GetCanvas().Image(), expected));
    dc.SelectObject(static_cast<const fw::Brush*>(nullptr));
}

} // namespace
