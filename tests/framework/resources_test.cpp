// Loading by number: the installed module first, then the framework's own
// strings; anything absent reads as null, never as a crash. Images are
// decoded from the bytes of the file formats, so the fixtures here spell
// those bytes out.

#include "framework/core/resources.h"

#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <cstdint>
#include <vector>

namespace {

using namespace fw;

// Number 1 exists only here, while 61443 is also a framework string, so the two entries tell the
// module's own texts from its replacements.
const rc::StringEntry kStrings[] = {
    {1, "one\ntwo"},
    {61443, "名無し"}, // the program may replace a framework text
};
// The menu, accelerator, toolbar and dialog tables below all hold one entry numbered 7. A lookup
// of 7 therefore has to go by kind as well as number, and 8 is missing from each.
const rc::MenuItem kMenuItems[] = {{rc::kMenuEnd, 5, "x"}};
const rc::Menu kMenus[] = {{7, kMenuItems}};
const rc::AcceleratorEntry kAccelEntries[] = {{1 | rc::kAccelLast, 65, 5, 0}};
const rc::AcceleratorTable kAccels[] = {{7, kAccelEntries}};
const std::uint16_t kToolWords[] = {1, 16, 15, 1, 5};
const rc::ToolBar kToolBars[] = {{7, kToolWords}};
const rc::DialogTemplate kDialogs[] = {{7, 0, 0, 10, 10, 0, 0, "d", "f", 8, 0, false, 1, {}}};

// Installs a module of small tables before each test. The module is installed by address, so
// tables that a test changes later, through SetBinaries, are seen by the loads that follow.
class Resources : public testing::Test {
protected:
    void SetUp() override
    {
        module_.strings = kStrings;
        module_.menus = kMenus;
        module_.accelerators = kAccels;
        module_.toolBars = kToolBars;
        module_.dialogs = kDialogs;
        SetResourceModule(&module_);
    }
    // The module is a member of the fixture and dies with it, so it must be uninstalled first.
    void TearDown() override { SetResourceModule(nullptr); }
    // Keeps the records in a member, so that they outlive the braced list a test passes in. Only
    // the records are copied: the file bytes they point to stay the caller's and must live until
    // the last load.
    void SetBinaries(const std::vector<rc::Binary>& binaries)
    {
        binaries_ = binaries;
        module_.binaries = binaries_;
    }

    // Value-initialised, so a table that SetUp does not fill, such as the binaries, starts out
    // empty.
    rc::Module module_{};
    std::vector<rc::Binary> binaries_;
};

TEST_F(Resources, StringsComeFromTheModuleThenFromTheFramework)
{
    EXPECT_EQ(LoadString(1), QString("one\ntwo"));
    EXPECT_EQ(LoadString(61443), QString::fromUtf8("名無し"));
    struct Case { unsigned id; const char* text; };
    const Case standard[] = {
        {61440, "Open"},
        {61441, "Save As"},
        {61442, "All Files (*.*)"},
        {61700, "Failed to create empty document."},
        {61714, "Please enter an integer between %1 and %2."},
    };
    for (const Case& c : standard) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LoadString(c.id), QString(c.text));
    }
    // With no module installed, 61443 falls back to the framework's "Untitled", and 1, which only
    // the module had, is absent.
    SetResourceModule(nullptr);
    EXPECT_EQ(LoadString(61443), QString("Untitled"));
    EXPECT_EQ(LoadString(1), std::nullopt);
}

TEST_F(Resources, MissingResourcesAreNull)
{
    // LoadString tells an absent string from an empty one by returning nullopt; LoadStringOrEmpty
    // gives up that difference.
    EXPECT_EQ(LoadString(2), std::nullopt);
    EXPECT_EQ(LoadStringOrEmpty(2), QString());
    EXPECT_EQ(FindMenu(8), nullptr);
    EXPECT_EQ(FindAccelerators(8), nullptr);
    EXPECT_EQ(FindToolBar(8), nullptr);
    EXPECT_EQ(FindDialog(8), nullptr);
    EXPECT_EQ(FindBinary(rc::BinaryKind::Bitmap, 7), nullptr);
    EXPECT_TRUE(LoadBitmap(7).isNull());
    EXPECT_TRUE(LoadIcon(7).isNull());
    EXPECT_TRUE(test::IconImages(LoadIcon(7)).empty());

    // Compares addresses: a lookup returns the entry in the module's own table, not a copy.
    EXPECT_EQ(FindMenu(7), &kMenus[0]);
    EXPECT_EQ(FindAccelerators(7), &kAccels[0]);
    EXPECT_EQ(FindToolBar(7), &kToolBars[0]);
    EXPECT_EQ(FindDialog(7), &kDialogs[0]);
}

TEST(StringField, SplitsAtLineBreaks)
{
    const QString text = "a\n\nc\n";
    struct Case { int n; const char* field; };
    // The text splits into "a", "", "c" and "", the last one from the closing line break. Numbers
    // past the end and negative ones also give an empty field.
    const Case cases[] = {{0, "a"}, {1, ""}, {2, "c"}, {3, ""}, {4, ""}, {-1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(StringField(text, c.n), QString(c.field));
    }
    EXPECT_EQ(StringField("only", 0), QString("only"));
    EXPECT_EQ(StringField("only", 1), QString());
}

// Appends the low 16 bits, low byte first: 0x1234 becomes 0x34, 0x12. Higher bits are dropped.
void Put16(std::vector<unsigned char>& b, unsigned v)
{
    b.push_back(v & 0xFF);
    b.push_back(v >> 8 & 0xFF);
}
void Put32(std::vector<unsigned char>& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Appends the 40-byte bitmap information header. A colour count of 0 means the full palette for
// the depth: 16 entries at four bits, 256 at eight. Inside an icon, h must be twice the image's
// height, since it counts the mask's rows too.
void InfoHeader(std::vector<unsigned char>& b, int w, int h, int bpp, unsigned colours)
{
    Put32(b, 40);
    Put32(b, w);
    Put32(b, h);
    Put16(b, 1);
    Put16(b, bpp);
    for (int i = 0; i < 3; ++i)
        Put32(b, 0); // compression, image size, x resolution
    Put32(b, 0);     // y resolution
    Put32(b, colours);
    Put32(b, colours);
}

// A 2 x 2 four-bit bitmap: top row red, blue; bottom row green, white.
std::vector<unsigned char> SmallBitmapFile()
{
    std::vector<unsigned char> b = {'B', 'M'};
    // The file is 14 + 40 + 16 + 8 = 78 bytes: file header, information header, four palette
    // entries and two rows. The pixels start at 70, after the palette.
    Put32(b, 14 + 40 + 16 + 8);
    Put32(b, 0);
    Put32(b, 14 + 40 + 16);
    InfoHeader(b, 2, 2, 4, 4);
    // Entries are blue, green, red and an unused byte, which makes 0 red, 1 blue, 2 green and 3
    // white.
    const unsigned char palette[] = {0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0};
    b.insert(b.end(), std::begin(palette), std::end(palette));
    // Each row holds two pixels in one byte, high half first, and is padded to four bytes. 0x23 is
    // green then white, 0x01 red then blue.
    const unsigned char rows[] = {0x23, 0, 0, 0, 0x01, 0, 0, 0}; // bottom row first
    b.insert(b.end(), std::begin(rows), std::end(rows));
    return b;
}

TEST_F(Resources, BitmapDecodesFromFileBytes)
{
    const std::vector<unsigned char> file = SmallBitmapFile();
    SetBinaries({{rc::BinaryKind::Bitmap, 3, file.data(), file.size()}});
    const QImage image = LoadBitmap(3);
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(1, 0)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(0, 1)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(255, 255, 255));
    // An icon group of the same number is another resource.
    EXPECT_TRUE(LoadIcon(3).isNull());
}

// An icon file with a 2 x 2 four-bit image and a 3 x 1 eight-bit one; the
// mask makes the top-right pixel of the first and the middle of the second
// transparent.
std::vector<unsigned char> SmallIconFile()
{
    std::vector<unsigned char> first;
    // Height 4 for a 2 x 2 image: two rows of colours and two of mask.
    InfoHeader(first, 2, 4, 4, 0);
    for (int i = 0; i < 16; ++i) // 16 palette entries, entry i = (i*16, 0, 0)
        for (unsigned char c : {0, 0, i * 16, 0})
            first.push_back(c);
    for (unsigned char c : {0x12, 0, 0, 0, 0x34, 0, 0, 0}) // colours, bottom row first
        first.push_back(c);
    // The mask has one bit for each pixel, the leftmost in the highest bit, and a set bit means
    // transparent. 0x40 is binary 01000000, so it hides the second pixel of the top row.
    for (unsigned char c : {0x00, 0, 0, 0, 0x40, 0, 0, 0}) // mask, bottom row first
        first.push_back(c);

    std::vector<unsigned char> second;
    // Entry i of this palette is the green (0, i, 0), so the pixels 10, 20 and 30 can be
    // recognised by their green value. The mask 0x40 hides the middle one.
    InfoHeader(second, 3, 2, 8, 0);
    for (int i = 0; i < 256; ++i)
        for (unsigned char c : {0, i, 0, 0})
            second.push_back(c);
    for (unsigned char c : {10, 20, 30, 0})
        second.push_back(c);
    for (unsigned char c : {0x40, 0, 0, 0})
        second.push_back(c);

    std::vector<unsigned char> b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, 2);
    // The images follow the 6-byte header and two 16-byte directory entries, so the first starts
    // at 38. It takes 40 + 64 + 8 + 8 = 120 bytes, which puts the second at 158.
    const std::size_t firstAt = 6 + 2 * 16;
    // The second entry gives 0 for its colours because 256 does not fit in the directory's single
    // byte.
    for (auto [w, h, colours, bpp, size, at] :
         {std::tuple{2, 2, 16, 4, first.size(), firstAt},
          std::tuple{3, 1, 0, 8, second.size(), firstAt + first.size()}}) {
        b.push_back(w);
        b.push_back(h);
        b.push_back(colours);
        b.push_back(0);
        Put16(b, 1);
        Put16(b, bpp);
        Put32(b, size);
        Put32(b, at);
    }
    b.insert(b.end(), first.begin(), first.end());
    b.insert(b.end(), second.begin(), second.end());
    return b;
}

TEST_F(Resources, IconImagesDecodeWithTheirMasks)
{
    const std::vector<unsigned char> file = SmallIconFile();
    SetBinaries({{rc::BinaryKind::IconGroup, 4, file.data(), file.size()}});
    const std::vector<QImage> images = test::IconImages(LoadIcon(4));
    ASSERT_EQ(images.size(), 2u);
    ASSERT_EQ(images[0].size(), QSize(2, 2));
    // The top row was stored last, as 0x34, so its left pixel is palette entry 3, with red 48. For
    // masked pixels only the alpha is checked, not the colour beneath.
    EXPECT_EQ(images[0].pixel(0, 0), qRgb(3 * 16, 0, 0));
    EXPECT_EQ(qAlpha(images[0].pixel(1, 0)), 0);
    EXPECT_EQ(images[0].pixel(0, 1), qRgb(1 * 16, 0, 0));
    EXPECT_EQ(images[0].pixel(1, 1), qRgb(2 * 16, 0, 0));
    ASSERT_EQ(images[1].size(), QSize(3, 1));
    EXPECT_EQ(images[1].pixel(0, 0), qRgb(0, 10, 0));
    EXPECT_EQ(qAlpha(images[1].pixel(1, 0)), 0);
    EXPECT_EQ(images[1].pixel(2, 0), qRgb(0, 30, 0));
    const QIcon icon = LoadIcon(4);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().size(), 2);
}

TEST_F(Resources, DamagedIconFilesGiveNoIcon)
{
    const std::vector<unsigned char> good = SmallIconFile();
    struct Case { const char* name; std::size_t keep; int patchAt; unsigned char value; };
    // One bad image costs the whole icon: the file cut by one byte still has its first image
    // complete, yet nothing may load. The last case sets byte 21, the top byte of the first
    // entry's offset, turning 38 into 0x7F000026.
    const Case cases[] = {
        {"truncated image", good.size() - 1, -1, 0},
        {"directory only", 6 + 32, -1, 0},
        {"not an icon file", good.size(), 0, 1},
        {"offset past the end", good.size(), 6 + 12 + 3, 0x7F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bad(good.begin(), good.begin() + c.keep);
        if (c.patchAt >= 0)
            bad[c.patchAt] = c.value;
        SetBinaries({{rc::BinaryKind::IconGroup, 4, bad.data(), bad.size()}});
        EXPECT_TRUE(test::IconImages(LoadIcon(4)).empty());
        EXPECT_TRUE(LoadIcon(4).isNull());
    }
}

// A PNG file of a `size` square of one colour.
QByteArray PngFile(int size, QRgb colour)
{
    // ARGB32 keeps the alpha channel, so the half-transparent colour a test passes in survives the
    // round trip through PNG.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(Resources, IconImagesInPngFormAreTheIconGroupsImagesInTheirOrder)
{
    const std::vector<unsigned char> file = SmallIconFile();
    const QByteArray big = PngFile(4, qRgba(0, 0, 255, 255));
    const QByteArray small = PngFile(1, qRgba(255, 0, 0, 128));
    // The record points into the QByteArray, so the array must stay alive and unchanged while the
    // record is in use.
    const auto binary = [](rc::BinaryKind kind, unsigned id, const QByteArray& bytes) {
        return rc::Binary{kind, std::uint16_t(id), reinterpret_cast<const unsigned char*>(bytes.constData()),
                          std::size_t(bytes.size())};
    };
    const rc::Binary group{rc::BinaryKind::IconGroup, 4, file.data(), file.size()};
    // Only the images numbered 4 belong to the group, in the order of this list; the one numbered
    // 5 between them is skipped. The sizes 4 and 1 occur nowhere in the icon file, so they show
    // which source was used.
    SetBinaries({group, binary(rc::BinaryKind::IconImage, 4, big), binary(rc::BinaryKind::IconImage, 5, small),
                 binary(rc::BinaryKind::IconImage, 4, small)});
    const std::vector<QImage> images = test::IconImages(LoadIcon(4));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].size(), QSize(4, 4));
    EXPECT_EQ(images[0].pixel(3, 3), qRgba(0, 0, 255, 255));
    EXPECT_EQ(images[1].size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(images[1].pixel(0, 0)), 128);

    // An image that does not decode leaves them all: the icon file's own
    // images are the icon then. (Another file, the same but for a palette
    // entry's unused byte: icons are kept by their files' bytes.)
    std::vector<unsigned char> other = file;
    // Skips the 38 bytes of header and directory, the 40-byte information header and 15 palette
    // entries to reach byte 141, the fourth byte of the first image's last entry.
    other[6 + 2 * 16 + 40 + 15 * 4 + 3] = 1;
    const QByteArray damaged = big.left(big.size() / 2);
    SetBinaries({{rc::BinaryKind::IconGroup, 4, other.data(), other.size()},
                 binary(rc::BinaryKind::IconImage, 4, big), binary(rc::BinaryKind::IconImage, 4, damaged)});
    const std::vector<QImage> fromFile = test::IconImages(LoadIcon(4));
    ASSERT_EQ(fromFile.size(), 2u);
    EXPECT_EQ(fromFile[0].size(), QSize(2, 2));
    EXPECT_EQ(fromFile[1].size(), QSize(3, 1));

    // Without the icon group there is no icon, whatever images it would have.
    SetBinaries({binary(rc::BinaryKind::IconImage, 4, big)});
    // The image itself would decode, as the first part of the test showed, so only the absent
    // group can make the icon null.
    EXPECT_TRUE(LoadIcon(4).isNull());
}

} // namespace
