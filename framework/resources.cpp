/*
 * Finds strings, menus, accelerators, toolbars, dialogs and binaries by id in the tables of one
 * registered module, and decodes bitmaps and icons from their raw bytes. The lookups share the
 * module pointer, so it has to be set before them; while it is null they find nothing, except
 * strings, which still come from the standard table. What the Find functions return points into
 * the module's own tables, so callers do not own it.
 */
#include "framework/resources.h"

#include "framework/standard_strings.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>

namespace fw {

namespace {

const rc::Module* g_module = nullptr;

// Searches from the front, so the table needs no order and the first of several entries with one
// id wins.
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

} // namespace

void SetResourceModule(const rc::Module* module) { g_module = module; }

const rc::Module* ResourceModule() { return g_module; }

std::optional<QString> LoadString(unsigned id)
{
    // The module is asked first, so its text replaces a standard string of the same id.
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
    // Ids are matched within a kind only: a bitmap and an icon group may share a number.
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

QIcon LoadIcon(unsigned id)
{
    const rc::Binary* binary = FindBinary(rc::BinaryKind::IconGroup, id);
    if (!binary || !binary->data)
        return {};
    // Qt's icon reader ships with its GUI library; a damaged file gives no
    // icon at all rather than some of its images.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(binary->data),
                                               qsizetype(binary->size));
    // The bytes are borrowed from the module, not copied, so they must stay valid until the last
    // image is read.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    const int count = reader.imageCount();
    if (count <= 0)
        return {};
    QIcon icon;
    for (int i = 0; i < count; ++i) {
        const QImage image = reader.jumpToImage(i) ? reader.read() : QImage();
        if (image.isNull())
            return {};
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// Fields are counted from 0 and split at newlines: in "a\nbc\nd", field 1 starts at 2 and ends at
// 4, giving "bc". Asking past the last field gives a null string.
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
