#include "framework/resources.h"

#include "framework/standard_strings.h"

#include <QByteArray>
#include <QPixmap>

#include <algorithm>
#include <cstring>

namespace fw {

namespace {

const rc::Module* g_module = nullptr;

template <typename T>
const T* FindById(std::span<const T> table, unsigned id)
{
    auto it = std::find_if(table.begin(), table.end(), [id](const T& t) { return t.id == id; });
    return it == table.end() ? nullptr : &*it;
}

const char* FindText(std::span<const rc::StringEntry> table, unsigned id)
{
    const rc::StringEntry* entry = FindById(table, id);
    return entry ? entry->text : nullptr;
}

// Little-endian reads from a byte range whose bounds the caller checked.
std::uint16_t Word(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t Dword(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
        | std::uint32_t(p[3]) << 24;
}

// One image of an icon file: a device-independent bitmap whose height counts
// the colour rows and the mask rows together, both stored bottom-up; a set
// mask bit makes the pixel transparent. Images stored as PNG are left to Qt.
QImage DecodeIconImage(const unsigned char* p, std::size_t size)
{
    static const unsigned char png[] = {0x89, 'P', 'N', 'G'};
    if (size >= 4 && std::memcmp(p, png, 4) == 0)
        return QImage::fromData(p, int(size), "PNG");
    if (size < 40)
        return {};
    const std::uint32_t headerSize = Dword(p);
    const auto width = std::int32_t(Dword(p + 4));
    const auto doubleHeight = std::int32_t(Dword(p + 8));
    const std::uint16_t bpp = Word(p + 14);
    const std::uint32_t compression = Dword(p + 16);
    std::uint32_t colours = Dword(p + 32);
    if (headerSize < 40 || headerSize > size || width <= 0 || width > 1024 || doubleHeight <= 0
        || doubleHeight > 2048 || doubleHeight % 2 != 0 || compression != 0)
        return {};
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return {};
    if (bpp <= 8 && (colours == 0 || colours > (1u << bpp)))
        colours = 1u << bpp;
    if (bpp > 8)
        colours = 0;
    const int height = doubleHeight / 2;
    const std::size_t stride = (std::size_t(width) * bpp + 31) / 32 * 4;
    const std::size_t maskStride = (std::size_t(width) + 31) / 32 * 4;
    const std::size_t paletteAt = headerSize;
    const std::size_t pixelsAt = paletteAt + 4 * std::size_t(colours);
    const std::size_t maskAt = pixelsAt + stride * height;
    if (maskAt + maskStride * height > size)
        return {};

    QImage image(width, height, QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = p + pixelsAt + stride * (height - 1 - y);
        const unsigned char* mask = p + maskAt + maskStride * (height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb colour;
            if (bpp <= 8) {
                const int bitOffset = x * bpp;
                const int shift = 8 - bpp - bitOffset % 8;
                const unsigned index = (row[bitOffset / 8] >> shift) & ((1u << bpp) - 1);
                if (index >= colours)
                    return {};
                const unsigned char* c = p + paletteAt + 4 * index;
                colour = qRgb(c[2], c[1], c[0]);
            } else {
                const unsigned char* c = row + x * (bpp / 8);
                colour = qRgba(c[2], c[1], c[0], bpp == 32 ? c[3] : 255);
                anyAlpha = anyAlpha || (bpp == 32 && c[3] != 0);
            }
            const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
            out[x] = transparent ? qRgba(0, 0, 0, 0) : colour;
        }
    }
    // A 32-bit image with an all-zero alpha channel relies on its mask alone.
    if (bpp == 32 && !anyAlpha) {
        for (int y = 0; y < height; ++y) {
            const unsigned char* mask = p + maskAt + maskStride * (height - 1 - y);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                if (!((mask[x / 8] >> (7 - x % 8)) & 1))
                    out[x] = qRgba(qRed(out[x]), qGreen(out[x]), qBlue(out[x]), 255);
        }
    }
    return image;
}

} // namespace

void SetResourceModule(const rc::Module* module) { g_module = module; }

const rc::Module* ResourceModule() { return g_module; }

std::optional<QString> LoadString(unsigned id)
{
    const char* text = g_module ? FindText(g_module->strings, id) : nullptr;
    if (!text)
        text = FindText(StandardStrings(), id);
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

QString LoadStringOrEmpty(unsigned id) { return LoadString(id).value_or(QString()); }

const rc::Menu* FindMenu(unsigned id)
{
    return g_module ? FindById(g_module->menus, id) : nullptr;
}

const rc::AcceleratorTable* FindAccelerators(unsigned id)
{
    return g_module ? FindById(g_module->accelerators, id) : nullptr;
}

const rc::ToolBar* FindToolBar(unsigned id)
{
    return g_module ? FindById(g_module->toolBars, id) : nullptr;
}

const rc::DialogTemplate* FindDialog(unsigned id)
{
    return g_module ? FindById(g_module->dialogs, id) : nullptr;
}

const rc::Binary* FindBinary(rc::BinaryKind kind, unsigned id)
{
    if (!g_module)
        return nullptr;
    for (const rc::Binary& binary : g_module->binaries)
        if (binary.kind == kind && binary.id == id)
            return &binary;
    return nullptr;
}

QImage LoadBitmap(unsigned id)
{
    const rc::Binary* binary = FindBinary(rc::BinaryKind::Bitmap, id);
    if (!binary || !binary->data)
        return {};
    return QImage::fromData(binary->data, int(binary->size), "BMP");
}

std::vector<QImage> LoadIconImages(unsigned id)
{
    const rc::Binary* binary = FindBinary(rc::BinaryKind::IconGroup, id);
    if (!binary || !binary->data || binary->size < 6)
        return {};
    const unsigned char* p = binary->data;
    const std::size_t size = binary->size;
    const std::uint16_t count = Word(p + 4);
    if (Word(p) != 0 || Word(p + 2) != 1 || count == 0 || 6 + 16 * std::size_t(count) > size)
        return {};
    std::vector<QImage> images;
    for (std::uint16_t i = 0; i < count; ++i) {
        const unsigned char* entry = p + 6 + 16 * i;
        const std::uint32_t bytes = Dword(entry + 8);
        const std::uint32_t offset = Dword(entry + 12);
        if (offset > size || bytes > size - offset)
            return {};
        QImage image = DecodeIconImage(p + offset, bytes);
        if (image.isNull())
            return {};
        images.push_back(std::move(image));
    }
    return images;
}

QIcon LoadIcon(unsigned id)
{
    QIcon icon;
    for (const QImage& image : LoadIconImages(id))
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QString StringField(const QString& text, int n)
{
    if (n < 0)
        return {};
    qsizetype start = 0;
    for (int field = 0; field < n; ++field) {
        start = text.indexOf(QLatin1Char('\n'), start);
        if (start < 0)
            return {};
        ++start;
    }
    const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

} // namespace fw
