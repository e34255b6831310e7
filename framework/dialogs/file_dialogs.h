#pragma once

// The framework's Open and Save As dialogs: Qt's own (not the desktop's)
// file dialog, modal, with the one filter "All Files (*.*)" (string 61442)
// that shows every file, names without a dot included. Save As asks before
// it replaces an existing file.

#include <QString>

class QWidget;

namespace fw {

enum class FileDialogKind { Open, Save };

// The chosen file's full path, or an empty string on Cancel. `proposed` is
// the file name (or path) the dialog starts with.
QString PromptFileName(FileDialogKind kind, const QString& title, const QString& proposed,
                       QWidget* parent);

} // namespace fw
