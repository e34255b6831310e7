// Start-up and shut-down: the single-document template makes one document,
// one frame and one view and reuses them; the shell command asked for by
// the arguments is carried out; Run ends with 0 after a normal close and
// non-zero after a start-up that failed, unless printing or registration
// ended it on purpose; the settings are written at exit.

#include "framework/core/constants.h"
#include "framework/core/resources.h"
#include "framework/docview/application.h"
#include "framework/docview/command_line.h"
#include "framework/docview/doc_template.h"
#include "framework/docview/document.h"
#include "framework/docview/frame_window.h"
#include "framework/docview/view.h"
#include "framework/settings/recent_file_list.h"
#include "tests/framework/shell_test_support.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QSettings>
#include <QShowEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace fw;

// A document that counts itself and can be told to refuse. The template makes it from its runtime
// class and not by name, so the tests steer it through static members.
class FakeDocument : public Document {
    FW_DECLARE_RUNTIME_CLASS(FakeDocument)
public:
    FakeDocument() { ++alive; }
    ~FakeDocument() override { --alive; }
    bool OnNewDocument() override
    {
        ++newCalls;
        // The base class runs first even when a refusal is wanted, and the call is counted either
        // way, so newCalls includes refused ones.
        return Document::OnNewDocument() && !failNew;
    }
    // Not reset between tests: constructor and destructor keep it balanced, and ExpectNothingLeft
    // relies on it being 0 once all documents are gone.
    static inline int alive = 0;
    static inline int newCalls = 0;
    static inline bool failNew = false;
};
FW_IMPLEMENT_DYNCREATE(FakeDocument, Document)

class FakeView : public View {
    FW_DECLARE_RUNTIME_CLASS(FakeView)
public:
    FakeView() { ++alive; }
    ~FakeView() override { --alive; }
    void OnDraw(DC*) override {}
    void OnInitialUpdate() override
    {
        ++updates;
        View::OnInitialUpdate();
    }
    static inline int alive = 0;
    // Rises once for each new or opened document shown in the view, also when the view itself is
    // reused.
    static inline int updates = 0;
};
FW_IMPLEMENT_DYNCREATE(FakeView, View)

class FakeFrame : public FrameWindow {
    FW_DECLARE_RUNTIME_CLASS(FakeFrame)
public:
    FakeFrame() { ++alive; }
    ~FakeFrame() override { --alive; }
    // As a program's main frame: the window title before the document's.
    bool PreCreateWindow(CreateParams& params) override
    {
        if (!FrameWindow::PreCreateWindow(params))
            return false;
        // Replaces whatever style the base class chose. FWS_ADDTOTITLE adds the document's name,
        // and without the flag for a prefix it comes second: "Corvastin - Untitled".
        params.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | FWS_ADDTOTITLE;
        return true;
    }
    int OnCreate(const CreateParams& params) override
    {
        // A result of -1 makes the creation fail, and the base class is then not called at all.
        return failCreate ? -1 : FrameWindow::OnCreate(params);
    }
    static inline int alive = 0;
    // Counts show events, which lets a test tell a frame that was made but stayed unseen from one
    // that reached the screen.
    static inline int shown = 0;
    static inline bool failCreate = false;

protected:
    void showEvent(QShowEvent* event) override
    {
        ++shown;
        FrameWindow::showEvent(event);
    }
};
FW_IMPLEMENT_DYNCREATE(FakeFrame, FrameWindow)

class NotADocument : public CommandTarget {
    FW_DECLARE_RUNTIME_CLASS(NotADocument)
};
// Written out by hand because the class is no document: its creator succeeds, but yields an object
// of the wrong kind, and the template has to notice that.
const RuntimeClass NotADocument::classNotADocument = {
    "NotADocument", nullptr, []() -> CommandTarget* { return new NotADocument; }};

// String 128 belongs to the template of the same number and has seven parts split by line feeds,
// of which the second, fourth and fifth are empty. String 57344 gives the application its name.
const rc::StringEntry kStrings[] = {
    {128, "Corvastin\n\nCorvastin\n\n\nCorvastin.Document\nCorvastin.Document"},
    {57344, "Corvastin"},
};

const QString kKey = QStringLiteral("key");

// The start-up a program writes, with the template's classes to hand.
class TestApp : public Application {
public:
    // The order counts: the key decides where settings are kept, so it precedes loading them, and
    // both the recent list and the template must exist before the command line can open a file.
    bool InitInstance() override
    {
        Application::InitInstance();
        SetRegistryKey(kKey);
        LoadStdProfileSettings(4);
        AddDocTemplate(new DocTemplate(128, docClass, &FakeFrame::classFakeFrame, &FakeView::classFakeView));
        CommandLineInfo info;
        ParseCommandLine(info);
        // Also false for printing and registration, which end the program here with status 0,
        // before the frame is shown or the loop starts.
        if (!ProcessShellCommand(info))
            return false;
        MainWindow()->show();
        // The user, once the loop runs: the end chosen by the test.
        QTimer::singleShot(0, qApp, [this] {
            if (MainWindow() != nullptr)
                end(*MainWindow());
        });
        return true;
    }
    const RuntimeClass* docClass = &FakeDocument::classFakeDocument;
    // What the simulated user does once the loop runs. A test that puts its own function here must
    // end the program in it, or Run would not return.
    std::function<void(FrameWindow&)> end = [](FrameWindow& frame) { frame.SendCommand(ID_APP_EXIT); };
};

// Builds an argument vector as main would get it and returns the exit status of Run. One file as
// argument gives a count of 2 and three pointers, the last of them null.
int RunWith(Application& app, const QStringList& arguments, const char* program = "/usr/bin/corvastin")
{
    std::vector<QByteArray> bytes{program};
    for (const QString& a : arguments)
        bytes.push_back(QFile::encodeName(a));
    // The pointers are collected only after the byte arrays are all in place, because adding to
    // that vector can move its elements. The arrays live until Run has returned.
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    // The argument list ends with a null pointer that the count passed to Run leaves out.
    argv.push_back(nullptr);
    return app.Run(static_cast<int>(bytes.size()), argv.data());
}

// Gives each test a small resource module and a settings folder of its own in the scratch
// directory, and sets the shared switches and counters back.
class Shell : public testing::Test {
protected:
    void SetUp() override
    {
        module.strings = kStrings;
        SetResourceModule(&module);
        // Works only for settings objects made after this call, so it has to come before any
        // application loads or saves its settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.Path("config"));
        // These members are static and keep their values from one test to the next.
        FakeDocument::newCalls = 0;
        FakeDocument::failNew = false;
        FakeFrame::failCreate = false;
        FakeFrame::shown = 0;
        FakeView::updates = 0;
    }
    void TearDown() override
    {
        // No event loop runs at this point, so deletions put off until the loop's next turn are
        // carried out here, while the resource module is still installed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetResourceModule(nullptr);
    }
    // Carries out the put-off deletions first, since a closed frame is only destroyed by them, and
    // then expects no document, frame or view to be alive.
    static void ExpectNothingLeft()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(FakeDocument::alive, 0);
        EXPECT_EQ(FakeFrame::alive, 0);
        EXPECT_EQ(FakeView::alive, 0);
    }
    QString RecentInStore() const
    {
        // Reads the file by its path, under the folder named by the registry key, so it sees what
        // was stored and not the application's list in memory. Without an entry the result is
        // empty.
        QSettings file(scratch.Path("config/" + kKey + "/Corvastin.conf"), QSettings::IniFormat);
        return file.value("Recent File List/File1").toString();
    }

    // The installed module is used through a pointer to this member, which is why TearDown takes
    // it out before the fixture goes.
    rc::Module module{};
    shelltest::Scratch scratch;
};

// Asks the template twice for a new document and compares the objects and counters after each
// call.
TEST_F(Shell, TheFirstNewMakesDocumentFrameAndViewAndLaterOnesReuseThem)
{
    Application app("Corvastin");
    auto* docTemplate = new DocTemplate(128, &FakeDocument::classFakeDocument,
                                        &FakeFrame::classFakeFrame, &FakeView::classFakeView);
    app.AddDocTemplate(docTemplate);

    Document* document = docTemplate->OpenDocumentFile(QString());
    ASSERT_NE(document, nullptr);
    FrameWindow* frame = app.MainWindow();
    ASSERT_EQ(frame, docTemplate->GetFrame());
    EXPECT_EQ(document->GetTitle(), "Untitled");
    EXPECT_EQ(frame->windowTitle(), "Corvastin - Untitled");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->GetActiveView()->GetDocument(), document);
    EXPECT_EQ(FakeDocument::newCalls, 1);
    EXPECT_EQ(FakeView::updates, 1);

    // The second request returns the same document. The alive counts stay at 1 while the calls to
    // OnNewDocument and the view's updates go from 1 to 2.
    EXPECT_EQ(docTemplate->OpenDocumentFile(QString()), document);
    EXPECT_EQ(app.MainWindow(), frame);
    EXPECT_EQ(FakeDocument::alive, 1);
    EXPECT_EQ(FakeFrame::alive, 1);
    EXPECT_EQ(FakeView::alive, 1);
    EXPECT_EQ(FakeDocument::newCalls, 2);
    EXPECT_EQ(FakeView::updates, 2);
}

TEST_F(Shell, TheCloseCommandOfTheDocumentClosesItsFrameAndTheNextNewMakesBothAgain)
{
    {
        // The application lives in an inner block, so that the final count is taken after its
        // destruction.
        Application app("Corvastin");
        auto* docTemplate = new DocTemplate(128, &FakeDocument::classFakeDocument,
                                            &FakeFrame::classFakeFrame, &FakeView::classFakeView);
        app.AddDocTemplate(docTemplate);
        app.OnFileNew();
        // This pointer turns null by itself when the frame is destroyed, which makes the late
        // deletion visible below.
        QPointer<FrameWindow> frame = app.MainWindow();
        ASSERT_NE(frame, nullptr);
        Document* document = docTemplate->GetDocument();

        // The document's own command closes the window it is shown in, and
        // the document with it; the document outlives its command.
        EXPECT_TRUE(frame->SendCommand(ID_FILE_CLOSE));
        EXPECT_FALSE(frame->isVisible());
        // The template lets go of document and frame at once, though both objects still exist
        // until the deferred deletions run; the checks that follow use them in that interval.
        EXPECT_EQ(docTemplate->GetDocument(), nullptr);
        EXPECT_EQ(docTemplate->GetFrame(), nullptr);
        EXPECT_EQ(frame->GetActiveView()->GetDocument(), nullptr);
        EXPECT_EQ(document->GetView(), nullptr);
        // The title is changed after the close to show that the frame and the document are no
        // longer connected.
        document->SetTitle(QStringLiteral("later"));
        EXPECT_EQ(frame->windowTitle(), "Corvastin - Untitled") << "the closed frame follows it no more";

        // On the loop's next turn the frame is gone, and with it the main window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frame, nullptr);
        EXPECT_EQ(app.MainWindow(), nullptr);

        // With document and frame both gone, the same template has to build a complete new set.
        app.OnFileNew();
        ASSERT_NE(app.MainWindow(), nullptr);
        EXPECT_TRUE(app.MainWindow()->isVisible());
        EXPECT_EQ(app.MainWindow()->windowTitle(), "Corvastin - Untitled");
        EXPECT_EQ(FakeDocument::alive, 1);
        EXPECT_EQ(FakeFrame::alive, 1);
        EXPECT_EQ(FakeView::alive, 1);
    }
    ExpectNothingLeft();
}

// Makes each stage of the creation fail in turn, and checks the message, the pointers and the
// number of living objects.
TEST_F(Shell, WhenTheDocumentOrFrameCannotBeMadeTheUserIsToldAndNothingIsLeft)
{
    struct Case {
        const char* name;
        const RuntimeClass* docClass;
        bool failFrame;
        bool failNew;
        // Whether a message box is expected. A document that refuses gets none from the framework.
        bool told;
    };
    const Case cases[] = {
        {"the class makes no document", &NotADocument::classNotADocument, false, false, true},
        {"the frame fails its creation", &FakeDocument::classFakeDocument, true, false, true},
        // The document says why itself, if it wants to.
        {"the document refuses to be new", &FakeDocument::classFakeDocument, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application app("Corvastin");
        auto* docTemplate = new DocTemplate(128, c.docClass, &FakeFrame::classFakeFrame, &FakeView::classFakeView);
        app.AddDocTemplate(docTemplate);
        FakeFrame::failCreate = c.failFrame;
        FakeDocument::failNew = c.failNew;
        // Stays empty if no box comes, and that is what the case without a message compares with.
        QString text;
        if (c.told)
            shelltest::AnswerMessageBox(&text);
        EXPECT_EQ(docTemplate->OpenDocumentFile(QString()), nullptr);
        EXPECT_EQ(text, c.told ? "Failed to create empty document." : "");
        EXPECT_EQ(app.MainWindow(), nullptr);
        EXPECT_EQ(docTemplate->GetDocument(), nullptr);
        // The frame must not flash up before the failure is noticed.
        EXPECT_EQ(FakeFrame::shown, 0);
        // Called while the application still exists, so the remains of the failed attempt must be
        // gone without the help of its destructor.
        ExpectNothingLeft();
    }
}

TEST_F(Shell, OpeningAFileRetitlesTheSameDocumentAndAFailedOpenChangesNothing)
{
    Application app("Corvastin");
    // Sets up the list of recent files with room for four; the checks on RecentFiles below need
    // it.
    app.LoadStdProfileSettings(4);
    app.AddDocTemplate(new DocTemplate(128, &FakeDocument::classFakeDocument,
                                       &FakeFrame::classFakeFrame, &FakeView::classFakeView));
    // The application refuses an empty name, whereas the same empty name given to the template
    // means a new document.
    Document* document = app.OpenDocumentFile(QString());
    EXPECT_EQ(document, nullptr); // an empty name opens nothing
    app.OnFileNew();
    document = app.GetDocTemplate()->GetDocument();
    ASSERT_NE(document, nullptr);

    const QString file = scratch.File("board", "content");
    EXPECT_EQ(app.OpenDocumentFile(file), document);
    EXPECT_EQ(document->GetPathName(), file);
    EXPECT_EQ(app.MainWindow()->windowTitle(), "Corvastin - board");
    EXPECT_EQ(app.RecentFiles()->Paths(), QStringList({file}));
    // One update for the new document and a second for the file opened into it.
    EXPECT_EQ(FakeView::updates, 2);

    QString text;
    shelltest::AnswerMessageBox(&text);
    // The path was never created. The user is told its name, and document, title and recent list
    // all keep what the earlier open gave them.
    EXPECT_EQ(app.OpenDocumentFile(scratch.Path("missing")), nullptr);
    EXPECT_TRUE(text.contains("missing"));
    EXPECT_EQ(document->GetPathName(), file);
    EXPECT_EQ(app.MainWindow()->windowTitle(), "Corvastin - board");
    EXPECT_EQ(app.RecentFiles()->Paths(), QStringList({file}));
    EXPECT_EQ(FakeDocument::alive, 1);
}

TEST_F(Shell, TheOpenCommandAsksWithTheOneFilterThatShowsEveryFile)
{
    Application app("Corvastin");
    app.LoadStdProfileSettings(4);
    app.AddDocTemplate(new DocTemplate(128, &FakeDocument::classFakeDocument,
                                       &FakeFrame::classFakeFrame, &FakeView::classFakeView));
    app.OnFileNew();
    // The filter reads *.*, which taken literally would hide a name without a dot; this file shows
    // that it is listed all the same.
    const QString noDot = scratch.File("nodot", "");
    // The name typed into the dialog further down has no folder, so the current folder must be the
    // one that holds the file.
    QDir::setCurrent(scratch.Folder());

    // Cancel changes nothing.
    shelltest::FileDialogSeen seen;
    // An empty answer stands for Cancel.
    shelltest::AnswerFileDialog({}, &seen);
    app.OnFileOpen();
    EXPECT_TRUE(seen.came);
    EXPECT_EQ(seen.title, "Open");
    EXPECT_EQ(seen.filterLabel, "All Files (*.*)");
    EXPECT_EQ(app.MainWindow()->windowTitle(), "Corvastin - Untitled");

    // A name without a dot is listed, and opens.
    bool listed = false;
    test::OnModal(shelltest::IsFileDialog, [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        // The list and the name field are reached by the object names that Qt's own file dialog
        // gives its parts.
        auto* list = dialog->findChild<QAbstractItemView*>("listView");
        // The dialog reads the folder in the background, so rows may turn up late; the search is
        // repeated for up to five seconds.
        listed = QTest::qWaitFor(
            [&] {
                for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                    if (list->model()->index(row, 0, list->rootIndex()).data().toString() == "nodot")
                        return true;
                return false;
            },
            5000);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("nodot");
        // QFileDialog makes accept protected, but it is public in QDialog; being virtual, the call
        // still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();
    });
    app.OnFileOpen();
    EXPECT_TRUE(listed);
    EXPECT_EQ(app.MainWindow()->windowTitle(), "Corvastin - nodot");
    EXPECT_EQ(app.RecentFiles()->Paths(), QStringList({noDot}));
}

// Runs a whole program for each command line and checks the exit status, whether the frame was
// shown, its title and any message.
TEST_F(Shell, EachShellCommandStartsOrEndsTheProgramWithItsExitStatus)
{
    const QString file = scratch.File("board", "");
    const QString missing = scratch.Path("missing");
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        bool shown;
        QString told; // part of the message, when there is one
        QString title;
    };
    const Case cases[] = {
        {"no argument: a new document", {}, 0, true, {}, "Corvastin - Untitled"},
        {"a file: opened", {file}, 0, true, {}, "Corvastin - board"},
        {"a file that cannot be opened", {missing}, 1, false, missing, {}},
        {"print: opened unseen, nothing printed", {"/p", file}, 0, false, {}, {}},
        {"print to a printer", {"/pt", file, "lp"}, 0, false, {}, {}},
        {"print of a file that cannot be opened", {"-p", missing}, 1, false, missing, {}},
        {"register", {"/Register"}, 0, false, {}, {}},
        {"unregister", {"-unregserver"}, 0, false, {}, {}},
        {"dde, which is not supported", {"/dde"}, 1, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFrame::shown = 0;
        QString title;
        QString text;
        {
            // The application is destroyed before the objects are counted.
            TestApp app;
            // Notes the title and closes the frame. It isn't reached when start-up ends the
            // program early, so the title then stays empty, as the table expects.
            app.end = [&](FrameWindow& frame) {
                title = frame.windowTitle();
                frame.close();
            };
            if (!c.told.isEmpty())
                shelltest::AnswerMessageBox(&text);
            EXPECT_EQ(RunWith(app, c.arguments), c.exitCode);
            EXPECT_EQ(app.MainWindow(), nullptr);
        }
        EXPECT_EQ(FakeFrame::shown > 0, c.shown);
        EXPECT_EQ(title, c.title);
        // A case without a message passes here with an empty text, since any string contains the
        // empty one.
        EXPECT_TRUE(text.contains(c.told)) << qPrintable(text);
        ExpectNothingLeft();
    }
    // Opening and printing put the file in the list that the exit wrote.
    EXPECT_EQ(RecentInStore(), file);
}

TEST_F(Shell, ExitClosesTheMainWindowWithoutAskingAndWritesTheSettings)
{
    const QString file = scratch.File("board", "");
    TestApp app;
    bool routed = false;
    // Keeps the command's result, to show that the exit command found a handler on its way from
    // the frame.
    app.end = [&](FrameWindow& frame) { routed = frame.SendCommand(ID_APP_EXIT); };
    {
        // The guard covers just the run, during which no question may come up.
        shelltest::NoModal noQuestion;
        EXPECT_EQ(RunWith(app, {file}), 0);
    }
    EXPECT_TRUE(routed);
    // The application is still alive here, so the exit command itself must have brought down
    // frame, view and document.
    ExpectNothingLeft();
    EXPECT_EQ(RecentInStore(), file);
}

// Runs the program with and without string 57344 and compares the name it settles on.
TEST_F(Shell, TheApplicationNameComesFromTheStringTableElseFromTheProgramFile)
{
    struct Case {
        const char* name;
        bool withString;
        const char* expected;
    };
    const Case cases[] = {
        {"string 57344", true, "Corvastin"},
        {"the program file without its extension", false, "mygame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds only the template's string. The module merely refers to the array, so it is a
        // variable of its own that outlasts the run.
        const rc::StringEntry onlyTemplate[] = {kStrings[0]};
        module.strings = c.withString ? std::span<const rc::StringEntry>(kStrings)
                                      : std::span<const rc::StringEntry>(onlyTemplate);
        // Refuses to start, so Run returns a failure without entering the loop; the name is
        // settled regardless.
        struct Quiet : Application {
            bool InitInstance() override { return false; }
        } app;
        // From this path the folder and the extension are dropped, which leaves "mygame" when the
        // string is absent.
        EXPECT_NE(RunWith(app, {}, "/opt/games/mygame.bin"), 0);
        EXPECT_EQ(app.AppName(), c.expected);
    }
}

TEST_F(Shell, ARecentFileThatNoLongerOpensLeavesTheList)
{
    Application app("Corvastin");
    app.LoadStdProfileSettings(4);
    app.AddDocTemplate(new DocTemplate(128, &FakeDocument::classFakeDocument,
                                       &FakeFrame::classFakeFrame, &FakeView::classFakeView));
    app.OnFileNew();
    const QString kept = scratch.File("kept", "");
    // Added first and therefore second in the list, because the newest entry goes to the front; no
    // such file exists.
    app.AddToRecentFileList(scratch.Path("vanished"));
    app.AddToRecentFileList(kept);
    // With false the application is only asked whether it handles the command; nothing is opened.
    // Two entries make the first two numbers valid and the third not.
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FILE1 + 1, false));
    EXPECT_FALSE(app.OnCmdMsg(ID_FILE_MRU_FILE1 + 2, false)); // no third entry

    shelltest::AnswerMessageBox(nullptr);
    // With true the command is carried out: opening the vanished file fails with a message, and
    // its entry is removed.
    app.OnCmdMsg(ID_FILE_MRU_FILE1 + 1, true);
    EXPECT_EQ(app.RecentFiles()->Paths(), QStringList({kept}));
    // The remaining file still answers to the first number and opens as usual.
    app.OnCmdMsg(ID_FILE_MRU_FILE1, true);
    EXPECT_EQ(app.MainWindow()->windowTitle(), "Corvastin - kept");
}

} // namespace
