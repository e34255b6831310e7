// A document's files: opening only checks that the file can be read (it
// never reads it, never waits on a FIFO or a device, refuses folders);
// saving is all or nothing; Save goes without a dialog only to an empty
// writable file, so no file with content is emptied without the user's
// say-so; every failure is told and changes nothing.

#include "framework/docview/application.h"
#include "framework/docview/document.h"
#include "framework/settings/recent_file_list.h"
#include "tests/framework/shell_test_support.h"

#include <QFileDialog>
#include <QSaveFile>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>

namespace {

// The system's words for an error, in the caller's language as the program
// gives them: the reasons below are checked in any locale.
QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

using shelltest::AnswerFileDialog;
using shelltest::AnswerMessageBox;
using shelltest::Content;
using shelltest::FileDialogSeen;

// Serialize only counts and writes nothing to the archive, which is why a successful save in these
// tests leaves a file of 0 bytes.
class RecordingDocument : public fw::Document {
public:
    // The conditional yields one of the two counters itself, not a copy, so the increment lands in
    // stored or loaded.
    void Serialize(fw::Archive& ar) override { (ar.IsStoring() ? stored : loaded)++; }
    using fw::Document::DoFileSave;
    int stored = 0;
    int loaded = 0;
};

class DocumentFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // setPath affects only QSettings objects made after it, so it has to come before
        // LoadStdProfileSettings. The user settings then live in the scratch folder and the tests
        // leave the real ones alone.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.Path("config"));
        app.LoadStdProfileSettings(4);
        // The name that Save As is later expected to propose for a document without a path.
        document.SetTitle("Untitled");
    }
    // The document as it was, to show that a failure changed nothing.
    struct State {
        QString title, path;
        QStringList recent;
        // Compares title, path and recent files member by member. The modified flag is not part of
        // the state, so a test that cares about it checks it separately.
        bool operator==(const State&) const = default;
    };
    State Now() const { return {document.GetTitle(), document.GetPathName(), app.RecentFiles()->Paths()}; }

    // Declared before the document, so it is constructed earlier and destroyed later than the
    // document.
    fw::Application app{"Corvastin"};
    shelltest::Scratch scratch;
    RecordingDocument document;
};

TEST_F(DocumentFiles, OpeningChecksTheFileWithoutReadingIt)
{
    // A sparse file far larger than memory would be read only if opening read.
    const QString large = scratch.File("large", "");
    // 64LL << 30 is 68,719,476,736 bytes (64 GiB). The LL is needed, since the same shift on a
    // 32-bit int would overflow. truncate only sets the length, so the disk space is not used.
    ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), 64LL << 30), 0);
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"a file with content", scratch.File("game.txt", "content")},
        {"an empty file", scratch.File("empty", "")},
        {"a name without a dot", scratch.File("noext", "x")},
        {"a FIFO nobody writes to", scratch.Fifo("fifo")},
        {"a device", "/dev/zero"},
        {"a huge file", large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shelltest::NoModal noMessage;
        // Only these files may be read by the test itself: reading the FIFO would wait for a
        // writer, /dev/zero has no end, and the large file would need 64 GiB of memory.
        const bool small = QFileInfo(c.path).isFile() && c.path != large;
        const QByteArray before = small ? Content(c.path) : QByteArray();
        // Set first, so that the flag being clear afterwards shows that opening cleared it.
        document.SetModifiedFlag(true);
        ASSERT_TRUE(document.OnOpenDocument(c.path));
        EXPECT_FALSE(document.IsModified());
        // Rows whose content was not read, and the empty file, have nothing to compare.
        if (!before.isEmpty()) {
            EXPECT_EQ(Content(c.path), before);
        }
    }
    // One document serves all six rows, so the counter adds up to one load for each file opened,
    // and opening stores nothing.
    EXPECT_EQ(document.loaded, 6);
    EXPECT_EQ(document.stored, 0);
}

TEST_F(DocumentFiles, AFileThatCannotBeOpenedIsToldByNameAndReason)
{
    struct Case {
        const char* name;
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {"missing", scratch.Path("missing"), Reason(ENOENT)},
        {"a folder", scratch.Folder("folder"), Reason(EISDIR)},
        {"below a regular file", scratch.File("plain", "x") + "/inside", Reason(ENOTDIR)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const State before = Now();
        QString text;
        AnswerMessageBox(&text);
        EXPECT_FALSE(document.OnOpenDocument(c.path));
        EXPECT_TRUE(text.contains(c.path)) << qPrintable(text);
        EXPECT_TRUE(text.contains(c.reason)) << qPrintable(text) << " lacks " << qPrintable(c.reason);
        EXPECT_EQ(Now(), before);
    }
    EXPECT_EQ(document.loaded, 0);
}

TEST_F(DocumentFiles, AnOrdinaryUserIsRefusedAFileWithoutReadPermission)
{
    const QString path = scratch.File("secret", "x", 0200);
    EXPECT_TRUE(shelltest::AsOrdinaryUser([&] {
        QString text;
        AnswerMessageBox(&text);
        return !document.OnOpenDocument(path) && text.contains(Reason(EACCES))
            && document.loaded == 0;
    }));
}

// OnSaveDocument replaces a file with content without asking. The question to the user belongs to
// DoFileSave, which the later tests cover.
TEST_F(DocumentFiles, SavingWritesAnEmptyFileAndReplacesOnlyRegularFiles)
{
    const QString fresh = scratch.Path("fresh");
    const QString full = scratch.File("full", "keep me?");
    for (const QString& path : {fresh, full}) {
        SCOPED_TRACE(qPrintable(path));
        // Set again for each path, because the save before it cleared the flag.
        document.SetModifiedFlag(true);
        ASSERT_TRUE(document.OnSaveDocument(path));
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_EQ(QFileInfo(path).size(), 0);
        EXPECT_FALSE(document.IsModified());
    }
    EXPECT_EQ(document.stored, 2);
    // No temporary file is left beside them.
    EXPECT_EQ(QDir(scratch.Folder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(DocumentFiles, AFailedSaveIsToldAndLeavesWhatWasThere)
{
    struct Case {
        const char* name;
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {"a FIFO", scratch.Fifo("fifo"), "not a regular file"},
        {"a folder", scratch.Folder("folder"), Reason(EISDIR)},
        {"a missing folder", scratch.Path("nowhere/file"), ""},
        {"below a regular file", scratch.File("plain", "x") + "/file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const State before = Now();
        QString text;
        AnswerMessageBox(&text);
        EXPECT_FALSE(document.OnSaveDocument(c.path));
        EXPECT_TRUE(text.contains(c.path)) << qPrintable(text);
        EXPECT_TRUE(text.contains(c.reason)) << qPrintable(text) << " lacks " << qPrintable(c.reason);
        EXPECT_EQ(Now(), before);
    }
    EXPECT_TRUE(shelltest::IsFifo(scratch.Path("fifo")));
    EXPECT_TRUE(QFileInfo(scratch.Path("folder")).isDir());
    EXPECT_EQ(Content(scratch.Path("plain")), "x");
}

TEST_F(DocumentFiles, AnOrdinaryUserCannotSaveOverAReadOnlyFileOrIntoAReadOnlyFolder)
{
    const QString readOnly = scratch.File("read-only", "precious", 0444);
    // Writable at first, because the next line still has to create a file in it; only then is the
    // folder locked with 0555.
    const QString folder = scratch.Folder("locked", 0777);
    // The file itself is writable (0666), so a refusal to save over it can come only from its
    // folder, where no new file may be created.
    const QString inside = scratch.File("locked/old", "old", 0666);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    EXPECT_TRUE(shelltest::AsOrdinaryUser([&] {
        bool refused = true;
        for (const QString& path : {readOnly, inside}) {
            QString text;
            AnswerMessageBox(&text);
            // One path that is saved, or whose message lacks its name, turns the result false, and
            // the && then skips the paths after it.
            refused = refused && !document.OnSaveDocument(path) && text.contains(path);
        }
        return refused;
    }));
    EXPECT_EQ(Content(readOnly), "precious");
    EXPECT_EQ(Content(inside), "old");
    // The exact listing, hidden files included, shows that the refused save left no temporary file
    // behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"old"}));
}

TEST_F(DocumentFiles, SaveAsksForANameUntilThereIsAnEmptyWritableFile)
{
    // The start-up document: Save As proposes "Untitled"; Cancel changes nothing.
    FileDialogSeen seen;
    AnswerFileDialog({}, &seen);
    const State before = Now();
    EXPECT_FALSE(document.DoFileSave());
    EXPECT_TRUE(seen.came);
    EXPECT_EQ(seen.title, "Save As");
    EXPECT_EQ(seen.proposed, "Untitled");
    EXPECT_EQ(seen.filterLabel, "All Files (*.*)");
    EXPECT_EQ(Now(), before);
    // Cancel ends the save before Serialize is called.
    EXPECT_EQ(document.stored, 0);

    // Chosen: an empty file, the document's path and title, first in the list.
    const QString saved = scratch.Path("saved");
    AnswerFileDialog(saved);
    EXPECT_TRUE(document.DoFileSave());
    EXPECT_EQ(QFileInfo(saved).size(), 0);
    EXPECT_EQ(document.GetPathName(), saved);
    EXPECT_EQ(document.GetTitle(), "saved");
    // value(0) gives an empty string on an empty list, so a missing entry fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(app.RecentFiles()->Paths().value(0), saved);

    // Again: rewritten in place, no dialog.
    {
        shelltest::NoModal noDialog;
        // The document now has a path and the file there holds 0 bytes, which are the two
        // conditions for saving without a dialog.
        EXPECT_TRUE(document.DoFileSave());
        // Runs the event loop for 30 ms while noDialog still lives, so a dialog opened by a queued
        // event would be noticed too.
        QTest::qWait(30);
    }
    EXPECT_EQ(QFileInfo(saved).size(), 0);
    // One store for the chosen name and one for the second save; the cancelled one added none.
    EXPECT_EQ(document.stored, 2);
}

TEST_F(DocumentFiles, SaveOfAFileWithContentGoesThroughSaveAsAndItsConfirmation)
{
    const QString opened = scratch.File("opened.txt", "someone's data");
    // Only the path is set and nothing is opened: DoFileSave has to find the content by looking at
    // the file itself.
    document.SetPathName(opened);

    // Save As starts from the file; choosing it asks before replacing it,
    // and No keeps the content.
    FileDialogSeen seen;
    bool asked = false;
    test::OnModal(shelltest::IsFileDialog, [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        // fileNameEdit is the object name of the line edit in Qt's own file dialog, so this relies
        // on Qt's dialog being used and not the desktop's.
        seen.proposed = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        seen.folder = dialog->directory().absolutePath();
        // Arranged before accept() below, because accept() opens the confirmation and returns only
        // after it is answered. The pointer is captured by value, being a local of the outer
        // handler.
        test::OnModal(shelltest::IsMessageBox, [&, dialog](QWidget* box) {
            asked = true;
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
            // After No the file dialog stays open, and DoFileSave would wait for it without end.
            // The zero timer closes it on a later turn of the event loop, outside the box's own
            // handler, and is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        });
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's version still runs, with its check for an existing file.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_FALSE(document.DoFileSave());
    // Without this, the false result could also come from a dialog that closed without asking
    // anything.
    EXPECT_TRUE(asked);
    EXPECT_EQ(seen.proposed, "opened.txt");
    EXPECT_EQ(seen.folder, scratch.Folder());
    EXPECT_EQ(Content(opened), "someone's data");

    // A file deleted since it was opened: Save As again, with the same name.
    const QString gone = scratch.File("gone", "");
    document.SetPathName(gone);
    // Removed only after the path is set, so the document names a file that is no longer there.
    QFile::remove(gone);
    FileDialogSeen again;
    AnswerFileDialog({}, &again);
    EXPECT_FALSE(document.DoFileSave());
    EXPECT_TRUE(again.came);
    EXPECT_EQ(again.proposed, "gone");
    // The cancelled save must not bring the deleted file back.
    EXPECT_FALSE(QFileInfo::exists(gone));
}

} // namespace
