// The program as its user meets it: start-up, a game, the file commands,
// the recent-file list in the settings file, and the exit by the menu.

#include "tests/e2e/harness.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString kMain = QStringLiteral("Corvastin - Untitled");
const QString kSetup = QStringLiteral("Dialog");
constexpr QRgb kGrid = qRgb(200, 200, 200);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kCyan = qRgb(0, 255, 255);

// Adds the program's windows and its board to the session. An ASSERT inside one of these helpers
// ends the helper and not the test that called it, so a test goes on after a failed helper and its
// later checks fail too.
class Program : public e2e::Session {
protected:
    // Starts the program and waits for its main window.
    unsigned long StartMain(const QStringList& arguments = {}, const QString& title = kMain)
    {
        Start(arguments);
        return WaitForWindow(title);
    }

    // The board's top left corner on the screen: the first row of the
    // window whose long run of pixels is the grid's colour.
    QPoint BoardOrigin(const QImage& shot, const e2e::Geometry& window)
    {
        // Both loops stop at the edge of the screenshot as well, because a window may reach beyond
        // the screen and pixel() needs a position inside the image.
        for (int y = window.y; y < window.y + window.height && y < shot.height(); ++y) {
            int run = 0;
            for (int x = window.x; x < window.x + window.width && x < shot.width(); ++x) {
                run = shot.pixel(x, y) == kGrid ? run + 1 : 0;
                // 480 pixels are 24 cells of the 20-pixel pitch that Cell uses. A run that begins
                // at x = 15 reaches 480 at x = 494, and 494 - 479 gives 15 again. Shorter runs of
                // the same colour are passed over.
                if (run == 480)
                    return {x - 479, y};
            }
        }
        // Not a position on the screen, so callers compare with it before they click.
        return {-1, -1};
    }
    static QPoint Cell(QPoint origin, int column, int row)
    {
        // The middle of the cell, away from the grid lines, so that a sampled pixel shows the
        // block's colour. Column 1, row 24 lies at (30, 490) from the origin.
        return origin + QPoint(20 * column + 10, 20 * row + 10);
    }

    // A new two-player game: Ctrl+N, then the setup dialog closed with Esc.
    void NewTwoPlayerGame(unsigned long main)
    {
        Keys(main, "ctrl+n");
        const unsigned long setup = WaitForWindow(kSetup);
        ASSERT_NE(setup, 0u);
        Keys(setup, "Escape");
        // The clicks that follow are meant for the board, so the dialog has to be gone first.
        ASSERT_TRUE(WaitForNoWindow(kSetup)) << qPrintable(Evidence("setup-stays"));
    }

    // Answers the Open or Save As dialog with `path`.
    void AnswerFileDialog(const QString& title, const QString& path)
    {
        const unsigned long dialog = WaitForWindow(title);
        ASSERT_NE(dialog, 0u);
        // Selects the proposed name, so that the typed path replaces it instead of being added to
        // it.
        Keys(dialog, "ctrl+a");
        Type(dialog, path);
        Keys(dialog, "Return");
        ASSERT_TRUE(WaitForNoWindow(title)) << qPrintable(Evidence("dialog-stays"));
    }

    void ExitByTheMenu(unsigned long main)
    {
        // Alt+F opens the menu, and the x that follows picks the entry by its letter.
        Keys(main, "alt+f");
        Keys(main, "x");
        const std::optional<int> status = WaitForExit();
        // Tells a program that hangs from one that ended with the wrong status.
        ASSERT_TRUE(status.has_value()) << "still running" << qPrintable(Evidence("exit"));
        EXPECT_EQ(*status, 0);
    }
};

TEST_F(Program, StartsWithTheUntitledWindowOfFixedSizeAndNoSetupDialog)
{
    const unsigned long main = StartMain();
    ASSERT_NE(main, 0u);
    const e2e::Geometry g = GeometryOf(main);
    EXPECT_EQ(g.width, 510);
    EXPECT_EQ(g.height, 600);
    // The first paint shows the board; no game and no dialog have begun.
    EXPECT_FALSE(WaitForNoWindow(kMain, 300));
    // The wait before this lasts its full 300 ms while the main window stays, which gives an
    // unwanted dialog time to appear.
    EXPECT_TRUE(Windows(kSetup).isEmpty()) << qPrintable(Evidence("start"));
    const QImage shot = Grab("start");
    EXPECT_NE(BoardOrigin(shot, g), QPoint(-1, -1)) << qPrintable(Evidence("no-board"));
    ExitByTheMenu(main);
}

TEST_F(Program, ANewGameAsksForOpponentsAndTheFirstTwoBlocksAreYellowAndCyan)
{
    const unsigned long main = StartMain();
    ASSERT_NE(main, 0u);
    NewTwoPlayerGame(main);
    // The screenshot shows the whole screen and the geometry is in screen coordinates too, so the
    // origin found here can go straight into Click.
    const QPoint origin = BoardOrigin(Grab("empty-board"), GeometryOf(main));
    ASSERT_NE(origin, QPoint(-1, -1)) << qPrintable(Evidence("no-board"));

    Click(Cell(origin, 0, 24).x(), Cell(origin, 0, 24).y());
    Click(Cell(origin, 1, 24).x(), Cell(origin, 1, 24).y());
    const QImage shot = Grab("two-blocks");
    // Taken once, ahead of the checks, so that whichever of them fails names the same picture.
    const QString where = Evidence("two-blocks");
    EXPECT_EQ(shot.pixel(Cell(origin, 0, 24)), kYellow) << qPrintable(where);
    EXPECT_EQ(shot.pixel(Cell(origin, 1, 24)), kCyan) << qPrintable(where);
    // Both on the bottom row: nothing above them.
    EXPECT_EQ(shot.pixel(Cell(origin, 0, 23)), qRgb(255, 255, 255)) << qPrintable(where);
    ExitByTheMenu(main);
}

TEST_F(Program, AWinShowsTheEndBoxAndThenTheSetupDialogAgain)
{
    const unsigned long main = StartMain();
    ASSERT_NE(main, 0u);
    NewTwoPlayerGame(main);
    const QPoint origin = BoardOrigin(Grab("empty-board"), GeometryOf(main));
    ASSERT_NE(origin, QPoint(-1, -1)) << qPrintable(Evidence("no-board"));

    // Yellow along the bottom row, cyan on top of it; yellow's fourth wins.
    const QList<unsigned long> before = Windows("Corvastin");
    // The players alternate, so one pass is a move for each. After three passes yellow holds
    // columns 0 to 2 of row 24 and cyan the same columns of row 23, which leaves both one short of
    // four.
    for (int column = 0; column < 3; ++column) {
        Click(Cell(origin, column, 24).x(), Cell(origin, column, 24).y());
        Click(Cell(origin, column, 23).x(), Cell(origin, column, 23).y());
    }
    Click(Cell(origin, 3, 24).x(), Cell(origin, 3, 24).y());

    // The box captioned with the application name, over the winning board.
    unsigned long box = 0;
    // WaitForWindow would settle for a window that had this title before the game ended. Here the
    // earlier ones are excluded, and so are those no wider than 60 pixels. A hundred tries with 50
    // ms pauses give the box at least five seconds.
    for (int i = 0; i < 100 && box == 0; ++i) {
        for (unsigned long w : Windows("Corvastin"))
            if (!before.contains(w) && GeometryOf(w).width > 60)
                box = w;
        if (box == 0)
            QThread::msleep(50);
    }
    ASSERT_NE(box, 0u) << "no end-of-game box" << qPrintable(Evidence("no-box"));
    const QImage shot = Grab("end-box");
    // Checked while the box is still open, to show that the winning block is painted before the
    // box is answered.
    EXPECT_EQ(shot.pixel(Cell(origin, 3, 24)), kYellow) << qPrintable(Evidence("end-box"));
    Keys(box, "Return");

    const unsigned long setup = WaitForWindow(kSetup);
    ASSERT_NE(setup, 0u);
    Grab("setup-again");
    Keys(setup, "Escape");
    ASSERT_TRUE(WaitForNoWindow(kSetup));
    ExitByTheMenu(main);
}

TEST_F(Program, SaveAsWritesAnEmptyFileAndOpenRetitlesAndTheExitListsItAsFile1)
{
    const unsigned long main = StartMain();
    ASSERT_NE(main, 0u);

    // The space in the name has to survive the dialog, the title and the settings file.
    const QString saved = Home() + "/saved game";
    Keys(main, "ctrl+s");
    AnswerFileDialog("Save As", saved);
    ASSERT_NE(WaitForWindow("Corvastin - saved game"), 0u);
    EXPECT_TRUE(QFileInfo(saved).isFile());
    EXPECT_EQ(QFileInfo(saved).size(), 0);

    const QString notes = Home() + "/notes";
    {
        // The block closes the file, so its bytes are on disk before the program opens it.
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not ours");
    }
    Keys(main, "ctrl+o");
    AnswerFileDialog("Open", notes);
    ASSERT_NE(WaitForWindow("Corvastin - notes"), 0u);
    Grab("opened");
    // The length of "not ours": opening a file must not rewrite it.
    EXPECT_EQ(QFileInfo(notes).size(), 8);

    ExitByTheMenu(main);
    // Read after the exit, since that is when the list is written. The newest comes first, so the
    // notes opened last are File1 and the file saved earlier is File2.
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("Recent File List/File1").toString(), notes)
        << "settings file: " << qPrintable(SettingsFile());
    EXPECT_EQ(settings.value("Recent File List/File2").toString(), saved);
}

TEST_F(Program, SaveOfAFileWithContentAsksBeforeReplacingItAndNoKeepsIt)
{
    const QString notes = Home() + "/notes";
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not ours");
    }
    const unsigned long main = StartMain({notes}, "Corvastin - notes");
    ASSERT_NE(main, 0u);

    // Not a silent rewrite: Save As, proposing the file itself.
    Keys(main, "ctrl+s");
    const unsigned long dialog = WaitForWindow("Save As");
    ASSERT_NE(dialog, 0u);
    // The question carries the same title as the dialog, so only a window missing from this list
    // can be the question.
    const QList<unsigned long> before = Windows("Save As");
    Keys(dialog, "Return");
    // Its question, over it; No (Esc), and the keyboard is back in the
    // dialog without anybody's help: the next Esc closes it.
    unsigned long question = 0;
    for (int i = 0; i < 100 && question == 0; ++i) {
        for (unsigned long w : Windows("Save As"))
            if (!before.contains(w))
                question = w;
        if (question == 0)
            QThread::msleep(50);
    }
    ASSERT_NE(question, 0u) << "no question before replacing" << qPrintable(Evidence("no-question"));
    Grab("question");
    // Press and not Keys: setting the focus here would hide a program that fails to hand the
    // keyboard back to its dialog.
    Press("Escape");
    // Time for the question to close and the focus to return before the second Esc.
    QThread::msleep(300);
    Press("Escape");
    ASSERT_TRUE(WaitForNoWindow("Save As")) << qPrintable(Evidence("dialog-stays"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "not ours");
    ExitByTheMenu(main);
}

TEST_F(Program, AFileNamedOnTheCommandLineOpensAndOneThatCannotEndsWithAFailure)
{
    const QString board = Home() + "/board";
    // The temporary object creates an empty file and closes it at the end of the statement.
    QFile(board).open(QIODevice::WriteOnly);
    const unsigned long main = StartMain({board}, "Corvastin - board");
    ASSERT_NE(main, 0u);
    ExitByTheMenu(main);

    // A second start in one session is possible because ExitByTheMenu waited for the first
    // program, which cleared its process id.
    Start({Home() + "/missing"});
    const unsigned long box = WaitForWindow("Corvastin");
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(Windows(kMain).isEmpty());
    Grab("cannot-open");
    Keys(box, "Return");
    const std::optional<int> status = WaitForExit();
    ASSERT_TRUE(status.has_value()) << qPrintable(Evidence("still-running"));
    EXPECT_NE(*status, 0);
}

// A plain test without the Session fixture, since it must run without an X server.
TEST(ProgramWithoutDisplay, SaysSoOnOneLineAndExitsWithFailure)
{
    for (const char* display : {"", ":99999"}) {
        SCOPED_TRACE(display);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A platform chosen in the developer's environment might need no display, and the program
        // would then start normally.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        // The empty entry leaves DISPLAY unset; the other one names a server that is not expected
        // to exist.
        if (*display != 0)
            env.insert("DISPLAY", display);
        process.setProcessEnvironment(env);
        process.start(E2E_PROGRAM, {});
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit); // not a crash
        EXPECT_EQ(process.exitCode(), 1);
        const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError())
                                      .split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << qPrintable(lines.join(u'\n'));
        EXPECT_TRUE(lines[0].contains("display")) << qPrintable(lines[0]);
    }
}

} // namespace
