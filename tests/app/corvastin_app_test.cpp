// The program's own start-up, in process: the one application object runs
// with the program's resources, shows the untitled main window with the
// board view and no setup dialog, routes the new-game, open, about and exit
// commands, and ends with 0. The document holds nothing and writes nothing.

#include "app/about_dlg.h"
#include "app/corvastin_app.h"
#include "app/corvastin_doc.h"
#include "app/main_frame.h"
#include "framework/core/constants.h"
#include "framework/docview/doc_template.h"
#include "framework/docview/document.h"
#include "tests/framework/shell_test_support.h"
#include "tests/support/modal.h"
#include "view/corvastin_view.h"

#include <QFileDialog>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(CorvastinApp, StartsUntitledWithoutAGameAndRoutesItsCommandsToTheEnd)
{
    shelltest::Scratch scratch;
    // Has to come before Run: the path applies only to QSettings objects made afterwards, and it
    // keeps the test off the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.Path("config"));

    // Filled in while the event loop runs and checked after Run returns. The values start on the
    // failing side, which is why modalAtStart alone begins as true.
    struct Seen {
        bool ran = false;
        QString title;
        bool frameIsMain = false, viewIsBoard = false, docIsOurs = false, modalAtStart = true;
        QString setupTitle, aboutTitle, aboutText, openTitle;
        bool sameAfterNewGame = false;
        QString titleAfterCancel;
    } seen;

    // A zero timer fires only from an event loop, so queuing it before Run makes the body execute
    // inside Run.
    QTimer::singleShot(0, qApp, [&] {
        seen.ran = true;
        fw::FrameWindow* frame = theApp.MainWindow();
        ASSERT_NE(frame, nullptr);
        seen.title = frame->windowTitle();
        seen.frameIsMain = dynamic_cast<CMainFrame*>(frame) != nullptr && frame->isVisible();
        auto* view = dynamic_cast<CCorvastinView*>(frame->GetActiveView());
        seen.viewIsBoard = view != nullptr;
        fw::Document* document = view != nullptr ? view->GetDocument() : nullptr;
        seen.docIsOurs = dynamic_cast<CCorvastinDoc*>(document) != nullptr && !document->IsModified();
        // Read before any command is sent, so a dialog found here could only come from the
        // start-up itself.
        seen.modalAtStart = QApplication::activeModalWidget() != nullptr;

        // The new game is the view's: the setup dialog, and the same document.
        test::OnNextModal([&](QWidget* modal) {
            seen.setupTitle = modal->windowTitle();
            test::PressKey(modal, Qt::Key_Escape);
        });
        // The modal handler is set before the command because a modal dialog holds its caller:
        // SendCommand comes back only after Escape has closed the setup dialog.
        frame->SendCommand(fw::ID_FILE_NEW);
        // Comparing addresses shows that the window, view and document were kept, not replaced by
        // equal new ones.
        seen.sameAfterNewGame = theApp.MainWindow() == frame && frame->GetActiveView() == view
            && view->GetDocument() == document && theApp.GetDocTemplate()->GetDocument() == document;

        // Open reaches the application; Cancel changes nothing.
        test::OnNextModal([&](QWidget* modal) {
            seen.openTitle = modal->windowTitle();
            // reject() ends the file dialog as its Cancel button does, so no file is chosen.
            qobject_cast<QFileDialog*>(modal)->reject();
        });
        frame->SendCommand(fw::ID_FILE_OPEN);
        seen.titleAfterCancel = frame->windowTitle();

        test::OnNextModal([&](QWidget* modal) {
            seen.aboutTitle = modal->windowTitle();
            seen.aboutText = test::WindowText(modal);
            test::PressKey(modal, Qt::Key_Return);
        });
        frame->SendCommand(fw::ID_APP_ABOUT);

        // Last step, since it ends the event loop and lets Run below return.
        frame->SendCommand(fw::ID_APP_EXIT);
    });

    // A writable array, because argv takes char* and not const char*; the list ends in a null
    // pointer as main's does.
    char name[] = "corvastin";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(theApp.Run(1, argv), 0);

    // Stops here if the timer body never ran, as the checks below would then only report the
    // starting values.
    ASSERT_TRUE(seen.ran);
    EXPECT_EQ(theApp.AppName(), "Corvastin");
    EXPECT_EQ(seen.title, "Corvastin - Untitled");
    EXPECT_TRUE(seen.frameIsMain);
    EXPECT_TRUE(seen.viewIsBoard);
    EXPECT_TRUE(seen.docIsOurs);
    EXPECT_FALSE(seen.modalAtStart);
    // The caption of the IDD_SHOKISETEI template.
    EXPECT_EQ(seen.setupTitle, "Dialog");
    EXPECT_TRUE(seen.sameAfterNewGame);
    EXPECT_EQ(seen.openTitle, "Open");
    EXPECT_EQ(seen.titleAfterCancel, "Corvastin - Untitled");
    EXPECT_EQ(seen.aboutTitle, QString::fromUtf8("バージョン情報 Corvastin"));
    EXPECT_TRUE(seen.aboutText.contains(QString::fromUtf8("Corvastin\u3000Version\u30000.12")))
        << qPrintable(seen.aboutText);
    EXPECT_EQ(theApp.MainWindow(), nullptr);
}

// Calls the about handler directly, without Run, once for each way of closing the box.
TEST(CorvastinApp, TheAboutBoxClosesInEveryWayAndTheAnswerDoesNotMatter)
{
    // The resources are the program's, installed by theApp's construction.
    const char* ways[] = {"Return", "Escape", "close box", "OK"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        // Fresh for each pass, so a box that fails to appear is noticed even if an earlier pass
        // showed one.
        bool shown = false;
        test::OnNextModal([&](QWidget* modal) {
            shown = true;
            // Turned into a QString so that == compares the text; on two plain char pointers it
            // would compare addresses.
            const QString w = way;
            if (w == "Return")
                test::PressKey(modal, Qt::Key_Return);
            else if (w == "Escape")
                test::PressKey(modal, Qt::Key_Escape);
            else if (w == "close box")
                test::CloseWindow(modal);
            else
                test::ClickButton(modal, "OK");
        });
        // Returns only once the box is closed, so the handler's references to this pass's locals
        // are still valid when it runs.
        theApp.OnAppAbout();
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Makes the document through its runtime class record, then takes it through open, save and new.
TEST(CorvastinDoc, IsMadeByNameAndReadsAndWritesNothing)
{
    const fw::RuntimeClass& record = CCorvastinDoc::classCCorvastinDoc;
    EXPECT_STREQ(record.className, "CCorvastinDoc");
    EXPECT_TRUE(record.IsDerivedFrom(&fw::Document::classDocument));
    // create() hands back a base pointer that the caller owns; the cast below proves which class
    // was really made.
    std::unique_ptr<fw::CommandTarget> made(record.create());
    auto* document = dynamic_cast<CCorvastinDoc*>(made.get());
    ASSERT_NE(document, nullptr);

    shelltest::Scratch scratch;
    const QString full = scratch.File("full", "12345");
    // Opening succeeds on a file with five bytes of content, and the file still holds them
    // afterwards.
    EXPECT_TRUE(document->OnOpenDocument(full));
    EXPECT_EQ(shelltest::Content(full), "12345");
    EXPECT_FALSE(document->IsModified());

    const QString saved = scratch.Path("saved");
    EXPECT_TRUE(document->OnSaveDocument(saved));
    // QFileInfo also reports 0 for a file that does not exist, so this checks that no bytes were
    // written, not that a file was made.
    EXPECT_EQ(QFileInfo(saved).size(), 0);

    // Gives the document a path first, so that the empty path after OnNewDocument shows it was
    // cleared.
    document->SetPathName(saved, false);
    EXPECT_TRUE(document->OnNewDocument());
    EXPECT_TRUE(document->GetPathName().isEmpty());
    EXPECT_FALSE(document->IsModified());
}

} // namespace
