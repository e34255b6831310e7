/*
 * Shows a modal question or notice and turns the button pressed into an ID constant. The string-id
 * overload loads a format, fills in its arguments and hands the text to the main overload, which
 * derives icon, buttons and escape answer from the type bits. It then runs the box, gives the
 * keyboard back to the owner and maps the answer.
 */
#include "framework/dialogs/message_box.h"

#include "framework/core/constants.h"
#include "framework/core/resources.h"
#include "framework/core/shown_text.h"
#include "framework/dialogs/modal_owner.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

namespace fw {

namespace {

QMessageBox::Icon IconFor(unsigned type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    case 0:
        return (type & MB_TYPEMASK) == MB_YESNO ? QMessageBox::Question : QMessageBox::Warning;
    default:
        // An icon value other than the four above shows no icon; the fallback by buttons applies
        // to 0 alone.
        return QMessageBox::NoIcon;
    }
}

} // namespace

QString MessageBoxCaption()
{
    if (const ModalHost* host = GetModalHost(); host != nullptr && !host->ModalCaption().isEmpty())
        return host->ModalCaption();
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// Scans left to right and never rescans what it inserted. Just one digit counts, so "%12" is
// argument 1 followed by "2". A "%" with no digit 1 to 9 after it is copied: "%%1" with "x" gives
// "%x".
QString FormatMessageString(const QString& format, const QStringList& args)
{
    QString out;
    out.reserve(format.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'%' && i + 1 < format.size() && format.at(i + 1) >= u'1'
            && format.at(i + 1) <= u'9') {
            const int n = format.at(i + 1).unicode() - u'1';
            if (n < args.size())
                out += args.at(n);
            // Skips the digit even when no argument matched, so the placeholder vanishes whole.
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

int MessageBox(const QString& text, unsigned type, const QString& spoken)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case MB_YESNO:
        buttons = QMessageBox::Yes | QMessageBox::No;
        escape = QMessageBox::No;
        break;
    default:
        break;
    }

    QPointer<QWidget> owner = DefaultModalOwner();
    QMessageBox box(IconFor(type), MessageBoxCaption(), ShownWithoutReordering(text), buttons, owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setEscapeButton(escape);
    // Enter takes the affirmative button: Yes where there is one, else OK, never Cancel or No.
    box.setDefaultButton(buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
    // A name only: no accessibility object is made by it.
    if (!spoken.isEmpty())
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setAccessibleName(spoken);

    const int answer = box.exec();
    // Runs after the box has closed and before the answer is mapped, so the keyboard goes back
    // whatever was chosen.
    ReturnKeyboardTo(owner);

    switch (answer) {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Ok:
        return IDOK;
    default:
        // Closed without a button: the escape answer.
        return escape == QMessageBox::Cancel ? IDCANCEL : escape == QMessageBox::No ? IDNO : IDOK;
    }
}

int MessageBox(unsigned stringId, unsigned type, const QString& arg1, const QString& arg2)
{
    const QString format = LoadString(stringId).value_or(QString());
    return MessageBox(FormatMessageString(format, {arg1, arg2}), type);
}

} // namespace fw
