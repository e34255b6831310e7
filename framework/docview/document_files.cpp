// The document's file commands: Open, Save, Save As, Close.

#include "framework/core/constants.h"
#include "framework/core/file_names.h"
#include "framework/core/resources.h"
#include "framework/core/shown_text.h"
#include "framework/dialogs/file_dialogs.h"
#include "framework/dialogs/message_box.h"
#include "framework/docview/application.h"
#include "framework/docview/document.h"
#include "framework/docview/view.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fw {

namespace {

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether `path` can be opened for reading, found out without reading a
// byte: a FIFO or a device opens without waiting (O_NONBLOCK), a terminal
// does not become ours (O_NOCTTY), and a folder is refused. A null string
// when it can, else why not.
QString WhyNotReadable(const QString& path)
{
    const QByteArray name = EncodeFileName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Reason(errno);
    int error = 0;
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        error = errno;
    else if (S_ISDIR(status.st_mode))
        error = EISDIR;
    ::close(fd);
    return error == 0 ? QString() : Reason(error);
}

void ReportFileError(const char* what, const QString& path, const QString& reason)
{
    QString text = QStringLiteral("%1 “%2”.").arg(QLatin1String(what), ShownAsName(path));
    if (!reason.isEmpty())
        text += u'\n' + reason + u'.';
    MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// Why the finished temporary file could not replace `path`. Qt loses the
// reason when the system refuses the new name in the folder ("Unknown
// error"); a full file system, the usual one, its free space tells.
QString WhyNotCommitted(const QSaveFile& file, const QString& path)
{
    struct statvfs space {};
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::statvfs(folder.constData(), &space) == 0 && (space.f_bavail == 0 || space.f_favail == 0))
        return Reason(ENOSPC);
    return file.errorString();
}

} // namespace

void ReportCannotOpen(const QString& path)
{
    ReportFileError("Cannot open the file", path, Reason(ENOENT));
}

bool Document::OnOpenDocument(const QString& path)
{
    if (const QString why = WhyNotReadable(path); !why.isNull()) {
        ReportFileError("Cannot open the file", path, why);
        return false;
    }
    Archive archive(false);
    Serialize(archive);
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const QString& path)
{
    // Renaming a new file over a FIFO, a device or a folder would replace
    // it with a plain file; those are refused.
    // Qt's files take names as text: a name with bytes that are no text
    // would be written under another name.
    if (HasRawBytes(path)) {
        ReportFileError("Cannot save the file", path, QStringLiteral("Its name is not UTF-8 text"));
        return false;
    }
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        ReportFileError("Cannot save the file", path,
                        target.isDir() ? Reason(EISDIR) : QStringLiteral("It is not a regular file"));
        return false;
    }

    // Without the direct-write fallback a save is all or nothing: the
    // temporary file replaces the target only once it is complete.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        ReportFileError("Cannot save the file", path, file.errorString());
        return false;
    }
    Archive archive(true);
    Serialize(archive);
    if (!file.commit()) {
        ReportFileError("Cannot save the file", path, WhyNotCommitted(file, path));
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool Document::DoSave(const QString& path, bool replace)
{
    QString newName = path;
    if (newName.isEmpty()) {
        newName = !m_strPathName.isEmpty() ? m_strPathName : m_strTitle;
        if (Application* app = GetApp()) {
            if (!app->DoPromptFileName(newName, AFX_IDS_SAVEFILE, false))
                return false;
        } else {
            newName = PromptFileName(FileDialogKind::Save, LoadStringOrEmpty(AFX_IDS_SAVEFILE),
                                     newName, nullptr);
            if (newName.isEmpty())
                return false;
        }
    }
    if (!OnSaveDocument(newName))
        return false;
    if (replace)
        SetPathName(newName);
    return true;
}

bool Document::DoFileSave()
{
    const QFileInfo file(m_strPathName);
    const bool inPlace = !m_strPathName.isEmpty() && file.isFile() && file.isWritable()
        && file.size() == 0;
    return DoSave(inPlace ? m_strPathName : QString());
}

void Document::OnFileSave()
{
    DoFileSave();
}

void Document::OnFileSaveAs()
{
    DoSave(QString());
}

void Document::OnFileClose()
{
    if (!CanCloseFrame())
        return;
    // Closing the frame closes the document with it (its template forgets
    // both); the document object outlives this call.
    if (m_pView != nullptr)
        m_pView->window()->close();
}

} // namespace fw
