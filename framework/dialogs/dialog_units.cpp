/*
 * Turns a template's font and dialog-unit coordinates into a Qt font and pixel rectangles.
 * DialogFont picks an installed family and applies the template's size, weight and slant.
 * BaseUnitsOf measures that font, and MapDialogRect scales by the result, so the three run in that
 * order. The fallback family is shared by later calls.
 */
#include "framework/dialogs/dialog_units.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

// Proportional gothic families first: the templates were drawn for a
// proportional sans-serif user-interface font.
constexpr const char* kPreferredJapanese[] = {
    "IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "Noto Sans JP", "VL PGothic",
    "VL Gothic", "TakaoPGothic", "TakaoGothic",
};

bool HasJapanese(const QString& family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
}

QString PreferredJapaneseFamily()
{
    // Looked up on the first call and kept, so a font installed later in the run goes unnoticed.
    static const QString chosen = [] {
        const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
        for (const char* name : kPreferredJapanese)
            if (japanese.contains(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        if (!japanese.isEmpty())
            return japanese.front();
        return QApplication::font().family();
    }();
    return chosen;
}

int Scale(int units, int pixelsPerBase, int base)
{
    return static_cast<int>(std::lround(static_cast<double>(units) * pixelsPerBase / base));
}

} // namespace

QString DialogFontFamily(const QString& name)
{
    if (!name.isEmpty() && QFontDatabase::families().contains(name) && HasJapanese(name))
        return name;
    return PreferredJapaneseFamily();
}

QFont DialogFont(const rc::DialogTemplate& dialog)
{
    QFont font(DialogFontFamily(QString::fromUtf8(dialog.fontName != nullptr ? dialog.fontName : "")));
    if (dialog.pointSize > 0)
        font.setPointSize(dialog.pointSize);
    if (dialog.weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(dialog.weight, 1, 1000)));
    font.setItalic(dialog.italic);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    // The average width over the Latin letters, rounded half up.
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font);
    const int total = metrics.horizontalAdvance(alphabet);
    // A total of 338 gives 13, then 14 / 2 = 7 for an average of 6.5. The minimum of 1 keeps sizes
    // from all scaling to zero.
    return {std::max(1, (total / 26 + 1) / 2), std::max(1, metrics.height())};
}

QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy)
{
    // Position and size round separately: with units.x of 6, x = 1 and cx = 1 each give 2, so the
    // edge lands at 4, though two units map to 3.
    return {Scale(x, units.x, 4), Scale(y, units.y, 8), Scale(cx, units.x, 4), Scale(cy, units.y, 8)};
}

} // namespace fw
