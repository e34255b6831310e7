// The program's own pieces together: the main frame, the board view and the
// document made by a real document template from the program's resources,
// with the application object of the program at the end of the route. Every
// way of starting a new game reaches the board view; every other key of the
// accelerator table leaves board and screen alone, also with the keyboard
// cursor shown; the board has the keys after every modal window; the status
// bar speaks the program's prompts; the about box comes and goes without
// touching the game.

#include "app/corvastin_app.h"
#include "app/corvastin_doc.h"
#include "app/main_frame.h"
#include "framework/bars/status_bar.h"
#include "framework/core/command_prompts.h"
#include "framework/core/idle_update.h"
#include "framework/core/resources.h"
#include "framework/docview/doc_template.h"
#include "framework/docview/frame_window.h"
#include "game/turn.h"
#include "res/program_resources.h"
#include "res/resource.h"
#include "view/corvastin_view.h"

#include "tests/support/modal.h"
#include "tests/support/screen.h"
#include "tests/view/board_picture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace fw;

const QString kIdle = QStringLiteral("レディ");
const QString kNewPrompt = QStringLiteral("新規ゲームを開始します");
const QString kExitPrompt = QStringLiteral("アプリケーションを終了し、ファイルの保存を指示");
const QString kAboutPrompt = QStringLiteral("プログラム情報、バージョン、著作権を表示します。");

// Board state, turn counter and the view's pixels on the screen.
struct Game {
    // A flat copy of the view's board in memory order. The first index of m_board is the column
    // and the second the row, so the cells of column 0 come first.
    std::vector<int> cells;
    int players = 0;
    int turn = 0;
    QImage screen;

    // The default comparison covers the picture too, so a single changed pixel makes two games
    // differ even when their cells and counters agree.
    bool operator==(const Game&) const = default;
};

// Each test gets a new document, frame and view from the template and the program's own
// application object. The plain pointers are borrowed: they are good only until TearDown closes
// the documents. A fatal failure in SetUp keeps the test body from running.
class ProgramWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetApp(), &theApp);
        // The module has to be in place before the template makes the frame, whose menu, prompts
        // and tool bar are found in it by number.
        SetResourceModule(&ProgramResources());
        docTemplate = std::make_unique<DocTemplate>(IDR_MAINFRAME, &CCorvastinDoc::classCCorvastinDoc,
                                                    &CMainFrame::classCMainFrame,
                                                    &CCorvastinView::classCCorvastinView);
        // An empty name asks the template for a new document; the frame and its view are made
        // along with it, which is why both can be fetched right after.
        ASSERT_NE(docTemplate->OpenDocumentFile(QString()), nullptr);
        frame = docTemplate->GetFrame();
        ASSERT_NE(frame, nullptr);
        frame->activateWindow();
        // Key presses and the focus checks below depend on an active window, and activation
        // arrives as an event, so it must be waited for.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        view = dynamic_cast<CCorvastinView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        status = frame->GetMessageBar();
        ASSERT_NE(status, nullptr);
        // The bar's own extension arrow is a tool button too: find the
        // new-game one by its command.
        auto* bar = frame->findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        for (QAction* action : bar->actions())
            if (ActionCommand(action) == ID_FILE_NEW)
                toolButton = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(toolButton, nullptr);
        // Lets the first idle update happen before the test body looks at the window.
        RunIdle();
    }

    void TearDown() override
    {
        // Delivers queued events while frame and view still exist; closing the documents then
        // takes them away before the template itself is destroyed.
        QApplication::processEvents();
        docTemplate->CloseAllDocuments();
    }

    // One turn of the event loop that blocks, so the idle update runs.
    static void RunIdle()
    {
        // The empty timer gives the loop an event to wake for during the wait, even when nothing
        // else is queued.
        QTimer::singleShot(0, [] {});
        QTest::qWait(20);
    }

    // A two-player game in progress with blocks of both players on screen.
    void PlaceBlocks()
    {
        view->ClearBoard();
        view->m_nPlayers = 2;
        // Row 24 is the bottom row. Column 0 gets one block of player 0, column 1 a block of
        // player 1 with one of player 0 on top, and the far corner a block of player 1.
        view->m_board[0][24] = 0;
        view->m_board[1][24] = 1;
        view->m_board[1][23] = 0;
        view->m_board[24][24] = 1;
        // The turn counter is a global and not part of the view, so it has to be set and compared
        // separately from the board.
        g_nTurn = 7;
        // Paints at once instead of queueing an update, so that a screen picture taken straight
        // afterwards already has the blocks.
        view->repaint();
    }

    Game Now() const
    {
        Game game;
        const int* first = &view->m_board[0][0];
        // The two-dimensional array is one unbroken run of ints, so its total size divided by that
        // of an int counts all cells: 25 columns of 25 rows give 625.
        game.cells.assign(first, first + sizeof(view->m_board) / sizeof(int));
        game.players = view->m_nPlayers;
        game.turn = g_nTurn;
        game.screen = test::OnScreen(view);
        return game;
    }

    // The text now in the status bar's message pane, where prompts and the idle text both appear.
    QString Pane() const { return status->GetPaneText(status->MessagePane()); }

    // Index 0 is the File menu and 1 the Help menu. The menu stays the property of the frame's
    // menu bar.
    QMenu* Popup(int index) const { return frame->menuBar()->actions().at(index)->menu(); }

    std::unique_ptr<DocTemplate> docTemplate;
    FrameWindow* frame = nullptr;
    CCorvastinView* view = nullptr;
    StatusBar* status = nullptr;
    QToolButton* toolButton = nullptr;
};

// Closes, and notes, any modal window that opens while it lives.
class NoModalGuard {
public:
    NoModalGuard()
    {
        // A modal window runs an event loop of its own, which still delivers timer events, so this
        // check works while the code that opened the window is blocked. The lambda holds this
        // object's address, so the guard must stay where it was made.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // The title is taken before the close, after which the window may be gone.
                opened << modal->windowTitle();
                modal->close();
            }
        });
        m_timer.start(50);
    }
    QStringList opened;

private:
    // Declared after the list, so it is destroyed first and can't fire into a list that no longer
    // exists.
    QTimer m_timer;
};

// Compares positions first, then single pixels of the edge and the board inside it, with
// coordinates counted from the edge's own corner.
TEST_F(ProgramWindow, BoardSitsWholeInsideATwoPixelSunkenEdge)
{
    auto* edge = qobject_cast<QFrame*>(frame->centralWidget());
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(view->mapTo(edge, QPoint(0, 0)), QPoint(2, 2));
    // The whole 501 x 501 pixels of board and last grid lines fit in what
    // the bars leave of the 510 x 600 window.
    EXPECT_GE(view->width(), 501);
    // 25 cells of 20 pixels make 500, and the closing grid line adds one.
    EXPECT_GE(view->height(), 501);

    PlaceBlocks();
    // The picture is of the edge widget and not of the view, since the two rings lie outside the
    // view.
    const QImage shown = test::OnScreen(edge);
    const QPalette& p = edge->palette();
    const QPoint last(shown.width() - 1, shown.height() - 1);
    // A sunken look needs the dark colours at the top and left and the light ones at the bottom
    // and right. The last entry aims at the middle of a cell: 490 is 24 rows of 20 pixels plus 10,
    // and the edge shifts both coordinates by 2.
    struct Pixel {
        const char* name;
        QPoint at;
        QRgb colour;
    } pixels[] = {
        {"outer ring, top left", {0, 0}, p.color(QPalette::Dark).rgb()},
        {"inner ring, top left", {1, 1}, p.color(QPalette::Shadow).rgb()},
        {"inner ring, bottom right", last - QPoint(1, 1), p.color(QPalette::Midlight).rgb()},
        {"outer ring, bottom right", last, p.color(QPalette::Light).rgb()},
        {"board's top left grid pixel", {2, 2}, boardtest::kGrey},
        {"block of player 0 in cell (0, 24)", QPoint(2, 2) + QPoint(10, 490), boardtest::kPlayer[0]},
    };
    for (const Pixel& px : pixels) {
        SCOPED_TRACE(px.name);
        EXPECT_EQ(shown.pixel(px.at), px.colour);
    }
}

// Runs the same check for each way in: blocks on the board, the command, then a look at the board
// from inside the setup dialog before Esc closes it.
TEST_F(ProgramWindow, CtrlNTheMenuItemAndTheButtonEachClearTheBoardAndAskForOpponents)
{
    // A failed ASSERT inside one of these functions leaves only that function; the loop below goes
    // on to its own wait and reports the missing dialog there.
    struct Way {
        const char* name;
        std::function<void()> start;
    } ways[] = {
        {"Ctrl+N", [this] { test::PressKey(frame, Qt::Key_N, Qt::ControlModifier); }},
        {"Alt+F, N",
         [this] {
             test::PressKey(frame, Qt::Key_F, Qt::AltModifier);
             // The second key is sent to the popup itself, so the popup must be on the screen
             // first.
             ASSERT_TRUE(QTest::qWaitForWindowExposed(Popup(0)));
             test::PressKey(Popup(0), Qt::Key_N);
         }},
        {"click on the menu item",
         [this] {
             QMenuBar* bar = frame->menuBar();
             test::Click(bar, bar->actionGeometry(bar->actions().at(0)).center());
             QMenu* file = Popup(0);
             ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
             QAction* item = file->actions().at(0);
             ASSERT_EQ(item->text(), QStringLiteral("新規ゲーム(&N)"));
             test::Click(file, file->actionGeometry(item).center());
         }},
        {"tool-bar button", [this] { test::Click(toolButton); }},
    };
    const QImage empty = boardtest::EmptyBoard(view->size(), view->WindowColour());
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        PlaceBlocks();
        // Makes sure there is something to clear; with an empty board at the start the comparison
        // behind the dialog would prove nothing.
        ASSERT_NE(test::OnScreen(view), empty);
        QString title;
        QImage behind;
        // Set up before the command is given, because the dialog may hold the caller in its own
        // loop until this handler closes it. The picture is taken while the dialog is still open.
        test::OnNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            behind = test::OnScreen(view);
            test::PressKey(modal, Qt::Key_Escape);
        });
        way.start();
        // The title doubles as the sign that the handler ran, since it stays empty until then.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty(); }, 5000));
        EXPECT_EQ(title, QStringLiteral("Dialog"));
        EXPECT_TRUE(behind == empty) << "the empty board shows behind the setup dialog";
        // PlaceBlocks put a 1 here, so this shows that the cells were emptied as well as the
        // picture.
        EXPECT_EQ(view->m_board[1][24], CELL_EMPTY);
        QTest::qWait(20);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Takes a snapshot, sends each key and compares the whole game again, once with the board's cursor
// hidden and once with it shown.
TEST_F(ProgramWindow, AcceleratorsOtherThanNewChangeNeitherTheGameNorTheScreen)
{
    PlaceBlocks();
    // Checks the starting picture against a separately drawn board, so that "unchanged" below
    // means a correct picture stayed correct.
    ASSERT_TRUE(Now().screen == boardtest::Board(*view, view->size(), view->WindowColour()));
    // The keys reach the focused board when no accelerator takes them.
    ASSERT_EQ(QApplication::focusWidget(), view);
    NoModalGuard guard;
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
        {"Alt+Backspace", Qt::Key_Backspace, Qt::AltModifier},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier},
        {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier},
        {"F6", Qt::Key_F6, Qt::NoModifier},
        {"Shift+F6", Qt::Key_F6, Qt::ShiftModifier},
    };
    // Before any key has shown the board's cursor, and with it shown.
    for (const bool cursor : {false, true}) {
        SCOPED_TRACE(cursor ? "with the cursor" : "without the cursor");
        if (cursor)
            test::PressKey(frame, Qt::Key_Right);
        // Taken after the arrow key, so in the second pass the cursor's pixels are in the snapshot
        // as well.
        const Game before = Now();
        const QPoint cell = view->CursorCell();
        for (const Key& k : keys) {
            SCOPED_TRACE(k.name);
            test::PressKey(frame, k.key, k.modifiers);
            // Changes that come only with the idle update have to happen before the comparison, or
            // they would be missed.
            RunIdle();
            EXPECT_TRUE(Now() == before);
            EXPECT_EQ(view->CursorCell(), cell);
            // Alt+Backspace and its like must not leave a menu open either, which the modal guard
            // wouldn't notice.
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
    }
    EXPECT_TRUE(guard.opened.isEmpty()) << qPrintable(guard.opened.join(", "));
}

// For each way, opens and closes the window, waits for the focus to return to the view, and then
// proves with the End key that the board takes keys.
TEST_F(ProgramWindow, TheBoardHasTheKeysFromTheStartAndAfterEveryModalWindow)
{
    // Each way opens a modal window (or two, one over the other) and closes
    // it; the keys then play the board at once, without a click.
    const auto escape = [](QWidget* modal) { test::PressKey(modal, Qt::Key_Escape); };
    struct Way {
        const char* name;
        std::function<void()> open;
        std::function<void(QWidget*)> close;
    } ways[] = {
        {"the setup dialog, cancelled", [this] { test::PressKey(frame, Qt::Key_N, Qt::ControlModifier); },
         escape},
        {"the setup dialog's range message, then the dialog",
         [this] { test::PressKey(frame, Qt::Key_N, Qt::ControlModifier); },
         [](QWidget* dialog) {
             // The handler for the message box is set before Return brings it up, and it is given
             // the dialog that is already open underneath.
             test::OnNextModal(
                 [](QWidget* box) { test::ClickButton(box, QStringLiteral("OK")); }, 5000, dialog);
             test::PressKey(dialog, Qt::Key_Return);
             // Lets the message box finish closing, so that Esc goes to the dialog it covered.
             QTest::qWait(20);
             test::PressKey(dialog, Qt::Key_Escape);
         }},
        {"the about box",
         [this] {
             test::PressKey(frame, Qt::Key_H, Qt::AltModifier);
             ASSERT_TRUE(QTest::qWaitForWindowExposed(Popup(1)));
             test::PressKey(Popup(1), Qt::Key_A);
         },
         escape},
        {"the Open dialog", [this] { test::PressKey(frame, Qt::Key_O, Qt::ControlModifier); }, escape},
        {"the Save As dialog", [this] { test::PressKey(frame, Qt::Key_S, Qt::ControlModifier); }, escape},
        {"終了, then the setup dialog",
         [this] {
             view->ClearBoard();
             view->m_nPlayers = 2;
             g_nTurn = 3;
             // Fills rows 24, 23 and 22 of column 0 with blocks of player 1; the move made by Home
             // and Space then leads to the message box.
             for (int row = 24; row > 21; --row)
                 view->m_board[0][row] = 1;
             view->repaint();
             test::PressKey(frame, Qt::Key_Home);
             test::PressKey(frame, Qt::Key_Space);
         },
         [](QWidget* box) {
             // Confirming the box brings up the setup dialog, so the handler that cancels it has
             // to be waiting before OK is clicked.
             test::OnNextModal([](QWidget* dialog) { test::PressKey(dialog, Qt::Key_Escape); },
                              test::kModalDeadlineMs, box);
             test::ClickButton(box, QStringLiteral("OK"));
         }},
    };
    EXPECT_EQ(QApplication::focusWidget(), view) << "when the window opens";
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        bool opened = false;
        test::OnNextModal([&](QWidget* modal) {
            opened = true;
            way.close(modal);
        });
        way.open();
        // The flag is needed because there is no modal window before the first one opens either;
        // without it the wait could end too early.
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened && QApplication::activeModalWidget() == nullptr; }, 5000));
        // Focus may come back a few events after the window closes, hence a wait and not a plain
        // check.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view; }, 1000));
        // The last way leaves blocks behind; clearing gives End the same empty board each time,
        // where it reaches the bottom right cell.
        view->ClearBoard();
        view->repaint();
        test::PressKey(frame, Qt::Key_End);
        EXPECT_EQ(view->CursorCell(), QPoint(24, 24));
        // A mouse press takes the cursor away, so that the next way's key
        // must show it again.
        test::Click(view, QPoint(250, 10));
        EXPECT_EQ(view->CursorCell(), QPoint(-1, -1));
    }
}

TEST_F(ProgramWindow, MenuPromptsAreTheProgramsStringsAndTheIdleTextComesBack)
{
    EXPECT_EQ(Pane(), kIdle);
    QMenuBar* bar = frame->menuBar();
    test::Click(bar, bar->actionGeometry(bar->actions().at(0)).center());
    QMenu* file = Popup(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    // With the menu open but none of its items highlighted, the pane is empty and does not show
    // the idle text.
    EXPECT_EQ(Pane(), QString()) << "popup title";

    // Item 1 of the File menu is the exit command and item 0 the new game. The prompts are
    // references to the constants above, which outlive the table.
    struct Item {
        int popup, index;
        const QString& prompt;
    } items[] = {{0, 1, kExitPrompt}, {0, 0, kNewPrompt}};
    for (const Item& item : items) {
        QMenu* menu = Popup(item.popup);
        test::MoveTo(menu, menu->actionGeometry(menu->actions().at(item.index)).center());
        EXPECT_EQ(Pane(), item.prompt);
    }
    // Right to Help: its one item is highlighted as it opens.
    test::PressKey(file, Qt::Key_Right);
    // Both halves matter: the key hides one popup and shows the other, and for a moment neither
    // state need be complete.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Popup(1)->isVisible() && !file->isVisible(); }));
    QTest::qWait(10);
    EXPECT_EQ(Pane(), kAboutPrompt);
    test::PressKey(Popup(1), Qt::Key_Escape);
    test::PressKey(frame, Qt::Key_Escape); // off the menu bar too
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pane() == kIdle; }, 1000)) << "menu closed";
}

TEST_F(ProgramWindow, ButtonHoverShowsTheNewGamePromptAndNoToolTip)
{
    QTest::mouseMove(toolButton, toolButton->rect().center());
    EXPECT_EQ(Pane(), kNewPrompt);
    // A tip left over from the mouse move would be taken for the answer to the event below, so it
    // is hidden first and its going waited for.
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QPoint centre = toolButton->rect().center();
    // Sends the tool tip request straight to the button, without waiting out the hover delay.
    QHelpEvent help(QEvent::ToolTip, centre, toolButton->mapToGlobal(centre));
    QApplication::sendEvent(toolButton, &help);
    EXPECT_FALSE(QToolTip::isVisible() && !QToolTip::text().isEmpty()) << qPrintable(QToolTip::text());
    // Leaving the button for the board must bring the idle text back.
    QTest::mouseMove(view, view->rect().center());
    EXPECT_EQ(Pane(), kIdle);
}

TEST_F(ProgramWindow, AboutBoxShowsIconVersionAndOkAndAnyCloseReturnsToTheGameUnchanged)
{
    struct Close {
        const char* name;
        std::function<void(QWidget*)> close;
    } closes[] = {
        {"OK", [](QWidget* box) { test::ClickButton(box, QStringLiteral("OK")); }},
        {"Enter", [](QWidget* box) { test::PressKey(box, Qt::Key_Return); }},
        {"Esc", [](QWidget* box) { test::PressKey(box, Qt::Key_Escape); }},
        {"close box", [](QWidget* box) { test::CloseWindow(box); }},
    };
    // Loaded from the same resource at 32 x 32, to be compared with the picture the box shows.
    const QImage icon = LoadIcon(IDR_MAINFRAME).pixmap(32, 32).toImage();
    // Its wording is the resource's own choice.
    const rc::DialogTemplate* about = FindDialog(IDD_ABOUTBOX);
    // The template must have exactly four items, since item 2 is read as the second line of text.
    ASSERT_TRUE(about != nullptr && about->items.size() == 4);
    const QString secondLine = QString::fromUtf8(about->items[2].text);
    ASSERT_FALSE(secondLine.isEmpty());
    ASSERT_FALSE(icon.isNull());
    PlaceBlocks();
    // Taken once, outside the loop, so a small change left by one way of closing would still show
    // after the next.
    const Game before = Now();
    for (const Close& c : closes) {
        SCOPED_TRACE(c.name);
        QStringList texts;
        QImage shown;
        QStringList buttons;
        bool modal = false;
        test::OnNextModal([&](QWidget* box) {
            modal = box->isModal() && box->windowTitle() == QStringLiteral("バージョン情報 Corvastin");
            for (QLabel* label : box->findChildren<QLabel*>()) {
                // A label with a pixmap is the icon; the others give their text, in the order in
                // which they were made.
                if (!label->pixmap().isNull())
                    shown = label->pixmap().toImage();
                else
                    texts << label->text();
            }
            for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
                buttons << button->text();
            // Comes last, since the labels and buttons read above may not survive the close.
            c.close(box);
        });
        test::PressKey(frame, Qt::Key_H, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Popup(1)));
        ASSERT_EQ(Popup(1)->actions().at(0)->text(), QStringLiteral("バージョン情報 (&A)"));
        test::PressKey(Popup(1), Qt::Key_A);
        // The button list is filled only by the handler, so a non-empty list means that the box
        // came and was read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !buttons.isEmpty(); }, 5000));
        EXPECT_TRUE(modal);
        // Both pictures get one pixel format, so that a difference in format alone doesn't count
        // as a different icon.
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), icon.convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(texts, QStringList({QStringLiteral("Corvastin\u3000Version\u30000.12"), secondLine}));
        EXPECT_EQ(buttons, QStringList{QStringLiteral("OK")});
        QTest::qWait(20);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // A modal window blocks its parent, so the frame must take input again once the box has
        // gone.
        EXPECT_TRUE(frame->isEnabled());
        EXPECT_TRUE(Now() == before);
    }
}

} // namespace
