#pragma once

// Dialog templates are laid out in dialog units of their font: a horizontal
// unit is a quarter of the font's average character width, a vertical unit
// an eighth of its height. The template names fonts of another system
// ("MS Shell Dlg", "MS UI Gothic"); they are mapped onto an installed family
// that has Japanese glyphs, keeping the point size, weight and slant, so
// that the template's Japanese texts fit the controls drawn for them.

#include "framework/core/resource_format.h"

#include <QFont>
#include <QRect>
#include <QString>

namespace fw {

// The installed family to use for a template font named `name`: the family
// itself when it is installed and has Japanese glyphs, else the preferred
// Japanese family, else the application's default font family.
QString DialogFontFamily(const QString& name);

QFont DialogFont(const rc::DialogTemplate& dialog);

// Pixels of the font's average character width and of its height: the
// pixels of 4 horizontal and of 8 vertical dialog units.
struct DialogBaseUnits {
    int x;
    int y;
};

DialogBaseUnits BaseUnitsOf(const QFont& font);

// A rectangle in dialog units, in pixels (rounded to the nearest pixel).
QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy);

} // namespace fw
