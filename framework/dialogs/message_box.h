#pragma once

// The framework's message box: modal over the window the user is working in
// (the open modal dialog, else the application's main window), which takes
// no input meanwhile, and captioned with the application name (the
// executable's name when there is no application object). Texts are plain,
// and characters that would reorder them show as codes (shown_text.h).
//
// Buttons by the MB_TYPEMASK bits: MB_OK, MB_OKCANCEL, MB_YESNO. A box whose
// caller names no icon gets the exclamation icon, or the question icon for
// MB_YESNO. Closing a box without choosing (Esc, close box) counts as OK for
// an OK box, as Cancel for MB_OKCANCEL and as No for MB_YESNO.

#include <QString>
#include <QStringList>

namespace fw {

// Returns IDOK, IDCANCEL, IDYES or IDNO. `spoken`, when given, is what assistive technology reads for the text,
// for a box whose few words on the screen say less than a listener needs;
// the screen shows `text` all the same.
int MessageBox(const QString& text, unsigned type = 0 /* MB_OK */, const QString& spoken = {});
// Shows string `stringId`, with %1 and %2 replaced by `arg1` and `arg2`
// (a missing string shows an empty text).
int MessageBox(unsigned stringId, unsigned type = 0, const QString& arg1 = {}, const QString& arg2 = {});

// Replaces %1 ... %9 by the matching argument in one pass (an argument's
// own % signs stay as they are); %n without an argument becomes empty.
QString FormatMessageString(const QString& format, const QStringList& args);

// The caption every message box carries.
QString MessageBoxCaption();

} // namespace fw
