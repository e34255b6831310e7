#pragma once

// Helpers for the tests of start-up, settings and files: scratch folders,
// files of every kind, code run as an ordinary user (root ignores file
// permissions), and hands for the modal windows the file commands open.

#include "tests/support/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shelltest {

// A scratch folder that an ordinary user may use too.
class Scratch {
public:
    Scratch() { ::chmod(QFile::encodeName(m_dir.path()).constData(), 0777); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString Folder() const { return m_dir.path(); }

    QString File(const QString& name, const QByteArray& content, int mode = 0666) const
    {
        const QString path = Path(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
        file.write(content);
        file.close();
        ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode));
        return path;
    }
    QString Fifo(const QString& name) const
    {
        const QString path = Path(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        return path;
    }
    QString Folder(const QString& name, int mode = 0777) const
    {
        const QString path = Path(name);
        EXPECT_TRUE(QDir().mkpath(path));
        ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode));
        return path;
    }

private:
    QTemporaryDir m_dir;
};

inline QByteArray Content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline bool IsFifo(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Runs `body` in a child process as the user nobody when this process is
// root, else as this user; true when `body` returned true there. Only for
// code that opens no window.
inline bool AsOrdinaryUser(const std::function<bool()>& body)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        bool ok = true;
        if (::geteuid() == 0)
            ok = ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0
                && ::setresuid(65534, 65534, 65534) == 0;
        ::_exit(ok && body() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool IsFileDialog(QWidget* w)
{
    return qobject_cast<QFileDialog*>(w) != nullptr;
}

inline bool IsMessageBox(QWidget* w)
{
    return qobject_cast<QMessageBox*>(w) != nullptr;
}

// What a file dialog showed when it came up, for the test to look at.
struct FileDialogSeen {
    bool came = false;
    QString title;
    QString proposed;
    QString filterLabel;
    QString folder;
};

// Answers the next file dialog with `path` (as if typed and confirmed), or
// cancels it when `path` is empty.
inline void AnswerFileDialog(const QString& path, FileDialogSeen* seen = nullptr)
{
    test::OnModal(IsFileDialog, [path, seen](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (seen != nullptr) {
            seen->came = true;
            seen->title = dialog->windowTitle();
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                seen->proposed = edit->text();
            seen->filterLabel = dialog->selectedNameFilter();
            seen->folder = dialog->directory().absolutePath();
        }
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        static_cast<QDialog*>(dialog)->accept();
    });
}

// The text of the next message box, which is then closed with `button`.
inline void AnswerMessageBox(QString* text, QMessageBox::StandardButton button = QMessageBox::Ok)
{
    test::OnModal(IsMessageBox, [text, button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (text != nullptr)
            *text = box->text();
        if (QAbstractButton* b = box->button(button))
            b->click();
        else
            box->reject();
    });
}

// Fails the test if any modal window comes up before `NoModal` is destroyed;
// such a window is closed so that the test goes on.
class NoModal {
public:
    NoModal()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && !m_seen) {
                m_seen = true;
                ADD_FAILURE() << "unexpected modal window: " << qPrintable(modal->windowTitle());
                QTimer::singleShot(0, modal, [modal] { modal->close(); });
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    bool m_seen = false;
};

} // namespace shelltest
