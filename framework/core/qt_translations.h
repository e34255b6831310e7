#pragma once

// Qt's own texts in the user's language: what Qt's widgets say by
// themselves, such as the labels and buttons of the file dialogs, their
// replace question, file list headers and context menus, and the standard
// buttons of message boxes. The program's resource tables and the
// framework's string table are not Qt's; their texts are the same in every
// locale.
//
// Only Qt's base module is loaded (qtbase_<language>.qm): it holds every
// text of Qt Core, Gui and Widgets. Debian's qt_<language>.qm is either a
// catalogue that names qtbase and the other modules, or, for a few
// languages, a leftover of older Qt that translates the dialogs only in
// part; neither adds anything a Widgets program shows.

#include <QLocale>
#include <QString>

#include <memory>

class QTranslator;

namespace fw {

// Installs the translation of Qt's base module from `folder` for the first
// of `locale`'s languages (QLocale::uiLanguages, in the user's order) that
// has one, and returns it; destroying it takes it out again. Nothing is
// installed, and Qt speaks English as it does by itself, when no language
// has a translation or the folder holds none: that is not an error and
// prints nothing.
//
// The layout direction stays as it was: a right-to-left language turns
// Qt's texts, but the windows keep the direction they were laid out for.
std::unique_ptr<QTranslator> InstallQtTranslation(const QLocale& locale, const QString& folder);

// The same for the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) and
// the folder of the Qt the program runs with.
std::unique_ptr<QTranslator> InstallQtTranslation();

} // namespace fw
