// Until the framework's message box is in the build, a plain modal box with
// the same texts stands in for it; the real one takes over by itself.

#include "framework/message_box.h"
#include "framework/resources.h"

#include <QMessageBox>

namespace fw {

[[gnu::weak]] int MessageBox(const QString& text, unsigned, unsigned)
{
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return 1;
}

[[gnu::weak]] int MessageBox(unsigned stringId, unsigned type, unsigned helpId, const QString&,
                             const QString&)
{
    return MessageBox(LoadStringOrEmpty(stringId), type, helpId);
}

} // namespace fw
