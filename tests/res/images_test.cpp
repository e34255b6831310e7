// The image files as bytes: the tool-bar bitmap's header, palette and
// 120-byte picture of a green N, and the icon files' directories and image
// sizes. The picture is read here straight from the bytes, so the test
// does not lean on the decoder it feeds.

#include "res/program_resources.h"

#include "framework/core/resources.h"

#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImageReader>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace {

using fw::rc::BinaryKind;

class ProgramImages : public testing::Test {
protected:
    void SetUp() override { fw::SetResourceModule(&ProgramResources()); }
    void TearDown() override { fw::SetResourceModule(nullptr); }

    static std::vector<unsigned char> Bytes(BinaryKind kind, unsigned id)
    {
        const fw::rc::Binary* b = fw::FindBinary(kind, id);
        if (!b)
            return {};
        return {b->data, b->data + b->size};
    }
};

unsigned U16(const std::vector<unsigned char>& b, std::size_t at)
{
    return b.at(at) | b.at(at + 1) << 8;
}
std::uint32_t U32(const std::vector<unsigned char>& b, std::size_t at)
{
    return U16(b, at) | std::uint32_t(U16(b, at + 2)) << 16;
}

constexpr int kGrey = 7;
constexpr int kGreen = 10;

TEST_F(ProgramImages, ToolBarBitmapHeaderAndPalette)
{
    const std::vector<unsigned char> bmp = Bytes(BinaryKind::Bitmap, 128);
    ASSERT_EQ(bmp.size(), 14u + 40 + 64 + 120);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(U32(bmp, 2), bmp.size());
    EXPECT_EQ(U32(bmp, 10), 14u + 40 + 64); // pixels follow the palette
    const std::size_t h = 14;
    EXPECT_EQ(U32(bmp, h + 0), 40u);
    EXPECT_EQ(U32(bmp, h + 4), 16u);  // width
    EXPECT_EQ(U32(bmp, h + 8), 15u);  // height, positive: bottom-up
    EXPECT_EQ(U16(bmp, h + 12), 1u);  // planes
    EXPECT_EQ(U16(bmp, h + 14), 4u);  // bits per pixel
    EXPECT_EQ(U32(bmp, h + 16), 0u);  // BI_RGB
    EXPECT_EQ(U32(bmp, h + 20), 120u);
    EXPECT_EQ(U32(bmp, h + 32), 16u); // colours used
    EXPECT_EQ(U32(bmp, h + 36), 16u); // colours important
    const std::array<std::array<int, 3>, 16> rgb = {{{0, 0, 0}, {128, 0, 0}, {0, 128, 0},
        {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
        {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255},
        {0, 255, 255}, {255, 255, 255}}};
    for (std::size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const std::size_t at = 54 + 4 * i; // blue, green, red, 0
        EXPECT_EQ((std::array<int, 3>{bmp[at + 2], bmp[at + 1], bmp[at]}), rgb[i]);
        EXPECT_EQ(bmp[at + 3], 0);
    }
}

// The button picture as palette indexes, [row][column], row 0 at the top.
std::array<std::array<int, 16>, 15> Glyph(const std::vector<unsigned char>& bmp)
{
    std::array<std::array<int, 16>, 15> g{};
    for (int row = 0; row < 15; ++row) {
        const std::size_t stored = 118 + 8 * std::size_t(14 - row);
        for (int col = 0; col < 16; ++col) {
            const unsigned char byte = bmp.at(stored + col / 2);
            g[row][col] = col % 2 ? byte & 0x0F : byte >> 4;
        }
    }
    return g;
}

TEST_F(ProgramImages, ToolBarBitmapShowsAGreenNWithSerifs)
{
    const auto g = Glyph(Bytes(BinaryKind::Bitmap, 128));
    for (int row = 0; row < 15; ++row)
        for (int col = 0; col < 16; ++col) {
            SCOPED_TRACE(testing::Message() << "row " << row << " col " << col);
            EXPECT_TRUE(g[row][col] == kGrey || g[row][col] == kGreen);
            if (row == 0 || row == 14 || col == 0 || col == 15) {
                EXPECT_EQ(g[row][col], kGrey);
            }
            if ((col == 2 || col == 13) && row >= 1 && row <= 13) {
                EXPECT_EQ(g[row][col], kGreen) << "stem";
            }
            // Column 1 is green only in the foot, column 14 only in the head.
            if (col == 1 || col == 14) {
                EXPECT_EQ(g[row][col] == kGreen, col == 1 ? row == 13 : row == 1);
            }
        }
    for (int col : {1, 2, 3})
        EXPECT_EQ(g[13][col], kGreen) << "foot " << col;
    for (int col : {12, 13, 14})
        EXPECT_EQ(g[1][col], kGreen) << "head " << col;

    // Between the stems, each row holds one run of the diagonal, two to four
    // pixels wide, moving right from beside the left stem's top to beside
    // the right stem's bottom, each run touching the next.
    int lastFirst = -1;
    int lastEnd = -1;
    for (int row = 1; row <= 13; ++row) {
        SCOPED_TRACE(row);
        std::vector<int> cols;
        for (int col = 3; col <= 12; ++col) {
            const bool serif = (row == 1 && col == 12) || (row == 13 && col == 3);
            if (g[row][col] == kGreen && !serif)
                cols.push_back(col);
        }
        ASSERT_FALSE(cols.empty());
        const int first = cols.front();
        const int end = cols.back();
        EXPECT_EQ(end - first + 1, int(cols.size())) << "one unbroken run";
        EXPECT_GE(cols.size(), 2u);
        EXPECT_LE(cols.size(), 4u);
        if (row == 1) {
            EXPECT_EQ(first, 3);
        }
        if (row == 13) {
            EXPECT_EQ(end, 12);
        }
        if (row > 1) {
            EXPECT_GE(first, lastFirst);
            EXPECT_LE(first, lastEnd + 1) << "touches the run above";
        }
        lastFirst = first;
        lastEnd = end;
    }
}

TEST_F(ProgramImages, ToolBarBitmapLoadsAsAnImage)
{
    const QImage image = fw::LoadBitmap(128);
    ASSERT_EQ(image.size(), QSize(16, 15));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(image.pixel(2, 7)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(image.pixel(13, 13)), QColor(0, 255, 0));
}

struct IconEntry {
    int size;
    int colourCount;
    int bpp;
    std::uint32_t bytes;
};

void ExpectIconFile(const std::vector<unsigned char>& ico, std::span<const IconEntry> expected)
{
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(U16(ico, 0), 0u);
    EXPECT_EQ(U16(ico, 2), 1u); // an icon, not a cursor
    ASSERT_EQ(U16(ico, 4), expected.size());
    std::size_t next = 6 + 16 * expected.size();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const std::size_t e = 6 + 16 * i;
        const IconEntry& x = expected[i];
        EXPECT_EQ(ico.at(e), x.size);
        EXPECT_EQ(ico.at(e + 1), x.size);
        EXPECT_EQ(ico.at(e + 2), x.colourCount);
        EXPECT_EQ(ico.at(e + 3), 0);
        EXPECT_EQ(U16(ico, e + 4), 1u);
        EXPECT_EQ(U16(ico, e + 6), unsigned(x.bpp));
        EXPECT_EQ(U32(ico, e + 8), x.bytes);
        EXPECT_EQ(U32(ico, e + 12), next);
        // The image: a bitmap header whose height counts colour and mask rows.
        const std::size_t at = U32(ico, e + 12);
        EXPECT_EQ(U32(ico, at), 40u);
        EXPECT_EQ(U32(ico, at + 4), unsigned(x.size));
        EXPECT_EQ(U32(ico, at + 8), 2u * x.size);
        EXPECT_EQ(U16(ico, at + 12), 1u);
        EXPECT_EQ(U16(ico, at + 14), unsigned(x.bpp));
        EXPECT_EQ(U32(ico, at + 16), 0u);
        next += x.bytes;
    }
    EXPECT_EQ(ico.size(), next);
}

TEST_F(ProgramImages, IconFilesHaveTheirImagesAndSizes)
{
    const IconEntry application[] = {{48, 0, 8, 3752}, {32, 0, 8, 2216}, {16, 0, 8, 1384}};
    ExpectIconFile(Bytes(BinaryKind::IconGroup, 128), application);
    const IconEntry document[] = {{32, 16, 4, 744}, {16, 16, 4, 296}};
    ExpectIconFile(Bytes(BinaryKind::IconGroup, 129), document);
}

// The start-up decodes the application icon from the PNG forms of its
// images: they are the icon file's images, pixel for pixel, in its order.
TEST_F(ProgramImages, ApplicationIconsPngImagesAreItsIconFilesImages)
{
    const std::vector<unsigned char> ico = Bytes(BinaryKind::IconGroup, 128);
    QByteArray bytes(reinterpret_cast<const char*>(ico.data()), qsizetype(ico.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    std::vector<QImage> fromFile;
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i)
        fromFile.push_back(reader.read().convertToFormat(QImage::Format_ARGB32));
    ASSERT_EQ(fromFile.size(), 3u);

    std::vector<QImage> pngs;
    for (const fw::rc::Binary& b : ProgramResources().binaries)
        if (b.kind == BinaryKind::IconImage) {
            EXPECT_EQ(b.id, 128u);
            pngs.push_back(QImage::fromData(b.data, int(b.size), "PNG").convertToFormat(QImage::Format_ARGB32));
        }
    EXPECT_EQ(pngs, fromFile);
    EXPECT_EQ(test::IconImages(fw::LoadIcon(128)), fromFile);
}

int Brightness(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); }
bool IsYellow(QRgb c) { return qRed(c) > 200 && qGreen(c) > 160 && qBlue(c) < 140; }
bool IsDarkBlue(QRgb c) { return qBlue(c) > 80 && qRed(c) < 60 && qGreen(c) < 60; }

TEST_F(ProgramImages, ApplicationIconIsAYellowEmblemOnABevelledBlueSquare)
{
    const std::vector<QImage> images = test::IconImages(fw::LoadIcon(128));
    ASSERT_EQ(images.size(), 3u);
    for (const QImage& image : images) {
        const int s = image.width();
        SCOPED_TRACE(s);
        ASSERT_EQ(image.height(), s);
        const int m = s / 2;
        // Light from above: the top edge is the lightest, right and bottom
        // darker; all of them light blue.
        const QRgb top = image.pixel(m, 1), left = image.pixel(1, m);
        const QRgb right = image.pixel(s - 2, m), bottom = image.pixel(m, s - 2);
        for (QRgb edge : {top, left, right, bottom}) {
            EXPECT_GT(qBlue(edge), qRed(edge));
            EXPECT_GT(qBlue(edge), 150);
        }
        EXPECT_GT(Brightness(top), Brightness(left));
        EXPECT_GT(Brightness(left), Brightness(right));
        EXPECT_GT(Brightness(top), Brightness(bottom));
        int yellow = 0, blue = 0;
        const int inner = s / 4;
        for (int y = inner; y < s - inner; ++y)
            for (int x = inner; x < s - inner; ++x) {
                yellow += IsYellow(image.pixel(x, y));
                blue += IsDarkBlue(image.pixel(x, y));
            }
        const int area = (s - 2 * inner) * (s - 2 * inner);
        EXPECT_GT(yellow, area / 10);
        EXPECT_GT(blue, area / 4);
    }
    EXPECT_EQ(fw::LoadIcon(128).availableSizes().size(), 3);
}

TEST_F(ProgramImages, DocumentIconIsASheetWithARedTitle)
{
    const std::vector<QImage> images = test::IconImages(fw::LoadIcon(129));
    ASSERT_EQ(images.size(), 2u);
    for (const QImage& image : images) {
        const int s = image.width();
        SCOPED_TRACE(s);
        int transparent = 0, white = 0, red = 0, redLow = 0;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                const QRgb c = image.pixel(x, y);
                transparent += qAlpha(c) == 0;
                white += c == qRgb(255, 255, 255);
                const bool isRed = c == qRgb(255, 0, 0);
                red += isRed;
                redLow += isRed && y >= s / 2;
            }
        EXPECT_GT(transparent, 0);      // the sheet does not fill the square
        EXPECT_GT(white, s * s / 4);
        EXPECT_GT(red, 0);
        EXPECT_EQ(redLow, 0);           // the letters stay along the top
        // The curled corner leaves the very corner of the square empty.
        EXPECT_EQ(qAlpha(image.pixel(s - 2, s - 1)), 0);
    }
}

} // namespace
