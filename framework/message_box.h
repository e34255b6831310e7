#pragma once

// The framework's message box: modal over the application's main window
// (which is disabled meanwhile), captioned with the application name. An OK
// box that names no icon gets the exclamation icon; closing an OK box in any
// way (Esc, close box) counts as OK.

#include <QString>

class QWidget;

namespace fw {

// Returns IDOK, IDCANCEL, IDYES or IDNO. `helpId` is accepted and unused.
int MessageBox(const QString& text, unsigned type = 0 /* MB_OK */, unsigned helpId = 0);
// Shows string `id` (after %1, %2 are replaced by `arg1`, `arg2`).
int MessageBox(unsigned stringId, unsigned type = 0, unsigned helpId = 0,
               const QString& arg1 = {}, const QString& arg2 = {});

} // namespace fw
