#include "framework/core/resources.h"

#include "framework/core/standard_strings.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>

#include <algorithm>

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

namespace {

// The icons decoded so far, by their files' bytes, for as long as the
// toolkit lives. Every icon decoded afresh is new to Qt's pixmap cache,
// which keeps each size asked of it (a dialog's picture asks at every
// opening) until the cache is full.
class IconCache : public QObject {
public:
    using QObject::QObject;
    QHash<QByteArray, QIcon> icons;

    static IconCache* Instance()
    {
        static QPointer<IconCache> cache;
        if (cache == nullptr && QCoreApplication::instance() != nullptr)
            cache = new IconCache(QCoreApplication::instance());
        return cache.data();
    }
};

QIcon DecodeIconFile(QByteArray bytes)
{
    // Qt's icon reader ships with its GUI library; a damaged file gives no
    // icon at all rather than some of its images.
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

// The icon group's images from their PNG forms; null when it has none, or
// one of them does not decode.
QIcon DecodeIconImages(unsigned id)
{
    QIcon icon;
    for (const rc::Binary& binary : g_module->binaries) {
        if (binary.kind != rc::BinaryKind::IconImage || binary.id != id)
            continue;
        const QImage image = QImage::fromData(binary.data, int(binary.size), "PNG");
        if (image.isNull())
            return {};
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon DecodeIcon(unsigned id, const QByteArray& bytes)
{
    const QIcon images = DecodeIconImages(id);
    return images.isNull() ? DecodeIconFile(bytes) : images;
}

} // namespace

QIcon LoadIcon(unsigned id)
{
    const rc::Binary* binary = FindBinary(rc::BinaryKind::IconGroup, id);
    if (!binary || !binary->data)
        return {};
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(binary->data),
                                                     qsizetype(binary->size));
    IconCache* cache = IconCache::Instance();
    if (cache == nullptr)
        return DecodeIcon(id, bytes);
    const auto found = cache->icons.constFind(bytes);
    if (found != cache->icons.constEnd())
        return *found;
    const QIcon icon = DecodeIcon(id, bytes);
    // The key keeps its own copy: a resource's bytes need not outlive it.
    cache->icons.insert(QByteArray(bytes.constData(), bytes.size()), icon);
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
