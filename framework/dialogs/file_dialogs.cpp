#include "framework/dialogs/file_dialogs.h"

#include "framework/core/constants.h"
#include "framework/core/resources.h"
#include "framework/dialogs/modal_owner.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace fw {

namespace {

// The dialog's own questions (replace the file? no such file) are boxes
// over it. When one closes and no window manager hands the keyboard back,
// the dialog takes it again.
class KeyboardBack : public QObject {
public:
    explicit KeyboardBack(QDialog& dialog) : m_dialog(dialog) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched != &m_dialog && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            QTimer::singleShot(0, &m_dialog, [this] {
                if (m_dialog.isVisible() && QApplication::activeModalWidget() == &m_dialog
                    && QApplication::activeWindow() != &m_dialog)
                    m_dialog.activateWindow();
            });
        }
        return false;
    }

private:
    QDialog& m_dialog;
};

} // namespace

QString PromptFileName(FileDialogKind kind, const QString& title, const QString& proposed,
                       QWidget* parent)
{
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }

    // Qt matches "*.*" literally and would hide names without a dot, so the
    // filter's pattern is "*" while its label reads as the string says.
    dialog.setNameFilter(QStringLiteral("All Files (*)"));
    if (auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        combo->setItemText(0, LoadStringOrEmpty(AFX_IDS_ALLFILTER));

    if (!proposed.isEmpty()) {
        const QFileInfo info(proposed);
        if (info.isAbsolute())
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }

    KeyboardBack keyboardBack(dialog);
    qApp->installEventFilter(&keyboardBack);

    QPointer<QWidget> owner = parent;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    ReturnKeyboardTo(owner);
    if (!accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace fw
