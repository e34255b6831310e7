// A context holds rectangles and axis lines back and writes them a row at a
// time. Whatever the shapes and their order, the picture must be the one
// that drawing them one by one gives, and the area it reports changed must
// be exactly the bounds of the pixels that changed.
//
// The expected pictures come from a plain pixel loop over the rules here,
// never from the context under test.

#include "framework/drawing.h"
#include "framework/view.h"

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

// A client context that tells the area it changed.
class ProbeDC : public fw::ClientDC {
public:
    using fw::ClientDC::ClientDC;
    QRect Changed()
    {
        Settle();
        return Dirty();
    }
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

QRect ChangedBounds(const QImage& before, const QImage& after)
{
    QRect bounds;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

class HeldDrawingTest : public testing::Test {
protected:
    void SetUp() override { view.resize(37, 23); }
    CanvasView view;
};

// Seeded random sequences: overlapping, clipped, swapped, thin and one-row
// rectangles and lines, in few colours so that shapes often repeat what is
// under them; the image is sometimes read in the middle of a sequence.
TEST_F(HeldDrawingTest, AnySequenceGivesThePictureOfDrawingOneByOne)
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
            QImage& image = view.BackingImage();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, colours[pick(0, 3)]);
            const QImage before = image.copy();
            QImage expected = image.copy();

            ProbeDC dc(&view);
            fw::Pen pens[4];
            fw::Brush brushes[4];
            for (int k = 0; k < 4; ++k) {
                pens[k].CreatePen(fw::PS_SOLID, 1, colours[k]);
                brushes[k].CreateSolidBrush(colours[k]);
            }
            const int shapes = pick(1, 14);
            for (int n = 0; n < shapes; ++n) {
                const int penIndex = pick(0, 3);
                const int brushIndex = pick(0, 3);
                const QRgb pen = colours[penIndex];
                const QRgb brush = colours[brushIndex];
                dc.SelectObject(&pens[penIndex]);
                dc.SelectObject(&brushes[brushIndex]);
                const int x = pick(-6, 40);
                const int y = pick(-6, 26);
                // Thin and short ones often: they are the edge cases.
                const int w = pick(0, 3) == 0 ? pick(-3, 3) : pick(-20, 30);
                const int h = pick(0, 3) == 0 ? pick(-3, 3) : pick(-20, 30);
                switch (pick(0, 4)) {
                case 0:
                    dc.MoveTo(x, y);
                    dc.LineTo(x + w, y);
                    ExpectedLine(expected, {x, y}, {x + w, y}, pen);
                    break;
                case 1:
                    dc.MoveTo(x, y);
                    dc.LineTo(x, y + h);
                    ExpectedLine(expected, {x, y}, {x, y + h}, pen);
                    break;
                default:
                    dc.Rectangle(x, y, x + w, y + h);
                    ExpectedRectangle(expected, x, y, x + w, y + h, pen, brush);
                    break;
                }
                if (pick(0, 19) == 0) {
                    // Reading the image writes what is held first.
                    ASSERT_TRUE(test::SamePicture(view.BackingImage(), expected));
                }
            }
            dc.SelectObject(static_cast<const fw::Pen*>(nullptr));
            dc.SelectObject(static_cast<const fw::Brush*>(nullptr));
            const QRect changed = dc.Changed();
            ASSERT_TRUE(test::SamePicture(view.BackingImage(), expected));
            ASSERT_EQ(changed, ChangedBounds(before, expected));
        }
    }
}

// A board's own drawing: one square with lines over all of it, and rows of
// blocks; drawn again, nothing changes.
TEST_F(HeldDrawingTest, AGridAndBlocksDrawnAgainChangeNothing)
{
    view.resize(101, 101);
    const fw::Pen grey(fw::PS_SOLID, 1, fw::RGB(200, 200, 200));
    const fw::Brush white(fw::RGB(255, 255, 255));
    const fw::Brush cyan(fw::RGB(0, 255, 255));
    const auto draw = [&] {
        ProbeDC dc(&view);
        dc.SelectObject(&grey);
        dc.SelectObject(&white);
        dc.Rectangle(0, 0, 100, 100);
        for (int i = 0; i <= 5; ++i) {
            dc.MoveTo(20 * i, 0);
            dc.LineTo(20 * i, 100);
        }
        for (int j = 0; j <= 5; ++j) {
            dc.MoveTo(0, 20 * j);
            dc.LineTo(100, 20 * j);
        }
        dc.SelectObject(static_cast<const fw::Pen*>(nullptr));
        dc.SelectObject(&cyan);
        for (int i = 0; i < 5; ++i)
            for (int j = 2; j < 5; ++j)
                dc.Rectangle(20 * i + 1, 20 * j + 1, 20 * i + 20, 20 * j + 20);
        dc.SelectObject(static_cast<const fw::Brush*>(nullptr));
        return dc.Changed();
    };

    QImage expected = view.BackingImage().copy();
    ExpectedRectangle(expected, 0, 0, 100, 100, fw::RGB(200, 200, 200), fw::RGB(255, 255, 255));
    for (int k = 0; k <= 5; ++k) {
        ExpectedLine(expected, {20 * k, 0}, {20 * k, 100}, fw::RGB(200, 200, 200));
        ExpectedLine(expected, {0, 20 * k}, {100, 20 * k}, fw::RGB(200, 200, 200));
    }
    for (int i = 0; i < 5; ++i)
        for (int j = 2; j < 5; ++j)
            ExpectedRectangle(expected, 20 * i + 1, 20 * j + 1, 20 * i + 20, 20 * j + 20,
                              fw::RGB(0, 0, 0), fw::RGB(0, 255, 255));

    EXPECT_FALSE(draw().isEmpty());
    EXPECT_TRUE(test::SamePicture(view.BackingImage(), expected));
    EXPECT_TRUE(draw().isEmpty());
    EXPECT_TRUE(test::SamePicture(view.BackingImage(), expected));
}

// A slanted line is drawn at once, over what was held before it and under
// what comes after it.
TEST_F(HeldDrawingTest, ASlantedLineKeepsItsPlaceInTheOrder)
{
    const QRgb red = fw::RGB(255, 0, 0);
    const fw::Pen pen(fw::PS_SOLID, 1, red);
    const fw::Brush brush(fw::RGB(0, 0, 255));
    {
        fw::ClientDC dc(&view);
        dc.SelectObject(&brush);
        dc.Rectangle(0, 0, 20, 20);
        dc.SelectObject(&pen);
        dc.MoveTo(0, 0);
        dc.LineTo(20, 20);
        dc.Rectangle(10, 10, 30, 30);
        dc.SelectObject(static_cast<const fw::Pen*>(nullptr));
        dc.SelectObject(static_cast<const fw::Brush*>(nullptr));
    }
    const QImage& image = view.BackingImage();
    EXPECT_EQ(image.pixel(5, 5), red);
    EXPECT_EQ(image.pixel(6, 5), fw::RGB(0, 0, 255));
    EXPECT_EQ(image.pixel(15, 15), fw::RGB(0, 0, 255));
    EXPECT_EQ(image.pixel(10, 10), red);
}

// Two contexts on one view: the second's drawing comes after the first's.
TEST_F(HeldDrawingTest, TwoContextsDrawInTheOrderTheyWereUsed)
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
    const QImage& image = view.BackingImage();
    EXPECT_EQ(image.pixel(1, 1), fw::RGB(1, 2, 3));
    EXPECT_EQ(image.pixel(3, 3), fw::RGB(4, 5, 6));
    EXPECT_EQ(image.pixel(5, 5), fw::RGB(1, 2, 3));
    EXPECT_EQ(image.pixel(12, 12), fw::RGB(1, 2, 3));
}

// The shapes held when the view changes size were clipped to the old image:
// they go into it, and the new one starts in the window colour.
TEST_F(HeldDrawingTest, AChangeOfSizeWhileDrawingIsHeldIsSafe)
{
    const fw::Brush brush(fw::RGB(0, 255, 255));
    fw::ClientDC dc(&view);
    dc.SelectObject(&brush);
    dc.Rectangle(0, 0, 37, 23);
    view.resize(10, 8);
    QImage expected(10, 8, QImage::Format_RGB32);
    expected.fill(view.WindowColour());
    EXPECT_TRUE(test::SamePicture(view.BackingImage(), expected));
    dc.Rectangle(-5, -5, 50, 50);
    ExpectedRectangle(expected, -5, -5, 50, 50, fw::RGB(0, 0, 0), fw::RGB(0, 255, 255));
    EXPECT_TRUE(test::SamePicture(view.BackingImage(), expected));
    dc.SelectObject(static_cast<const fw::Brush*>(nullptr));
}

} // namespace
