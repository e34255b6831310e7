// Command routing through the frame: the active view, its document, the
// document's template, the frame, the application; the first table with an
// entry takes the command, and a command nobody takes does nothing. The
// menu, the accelerators and the tool-bar button all send through it, and
// the idle update disables what nobody takes.

#include "tests/framework/frame_fixture.h"
#include "tests/framework/frame_targets.h"
#include "tests/support/modal.h"
#include "tests/support/trimmable_module.h"

#include "framework/bars/menu_builder.h"
#include "framework/core/constants.h"
#include "framework/core/idle_update.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace fw;
using test::Log;
using test::TestView;

class FrameRouting : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = std::make_unique<test::TestFrame>();
        ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, setup.context));
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        view = static_cast<test::TestView*>(frame->GetActiveView());
    }

    QAction* AcceleratorFor(QKeyCombination key) const
    {
        // The accelerators are the frame's own actions, one per key.
        for (QAction* action : frame->actions())
            if (action->shortcut() == QKeySequence(key))
                return action;
        return nullptr;
    }

    test::TrimmableModule resources{test::FrameModule()};
    test::FrameSetup setup;
    std::unique_ptr<test::TestFrame> frame;
    test::TestView* view = nullptr;
};

TEST_F(FrameRouting, FirstTableOnTheRouteTakesTheCommand)
{
    // Each target takes the ids of its row and of every row above it, so a
    // command's taker shows the order of the route.
    TestView::takes = {1};
    setup.document.takes = {1, 2};
    setup.docTemplate.takes = {1, 2, 3};
    frame->takes = {1, 2, 3, 4};
    setup.app.takes = {1, 2, 3, 4, 5};
    struct Case {
        unsigned id;
        const char* taker; // nullptr: nobody
    } cases[] = {
        {1, "view"},  {2, "document"},    {3, "template"},
        {4, "frame"}, {5, "application"}, {6, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Log().clear();
        EXPECT_EQ(frame->OnCmdMsg(c.id, false), c.taker != nullptr);
        EXPECT_TRUE(Log().empty()) << "asking must run nothing";
        EXPECT_EQ(frame->SendCommand(c.id), c.taker != nullptr);
        if (c.taker == nullptr) {
            EXPECT_TRUE(Log().empty());
        } else {
            ASSERT_EQ(Log().size(), 1u);
            EXPECT_EQ(Log()[0].first, c.taker);
        }
    }
}

TEST_F(FrameRouting, MenuItemAcceleratorAndButtonReachTheViewsNewGame)
{
    test::RunIdle();
    // Ctrl+N, to the window that has the focus.
    QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(view->NewGames(), 1);

    // The menu item, picked with the mouse from the open popup.
    QMenu* file = frame->menuBar()->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    test::Click(frame->menuBar(), frame->menuBar()->actionGeometry(frame->menuBar()->actions().at(0)).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    QAction* item = file->actions().at(0);
    test::Click(file, file->actionGeometry(item).center());
    EXPECT_EQ(view->NewGames(), 2);

    // The tool-bar button.
    QToolButton* button = frame->toolBar.GetButton(0);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(view->NewGames(), 3);
    EXPECT_EQ(Log().size(), 3u) << "nothing but the new game ran";
}

TEST_F(FrameRouting, AcceleratorsNobodyTakesAreDisabledAndChangeNothing)
{
    test::RunIdle();
    struct Case {
        const char* name;
        QKeyCombination key;
    } cases[] = {
        {"Ctrl+Z", Qt::CTRL | Qt::Key_Z},        {"Ctrl+X", Qt::CTRL | Qt::Key_X},
        {"Ctrl+C", Qt::CTRL | Qt::Key_C},        {"Ctrl+V", Qt::CTRL | Qt::Key_V},
        {"Alt+Backspace", Qt::ALT | Qt::Key_Backspace},
        {"Shift+Delete", Qt::SHIFT | Qt::Key_Delete},
        {"Ctrl+Insert", Qt::CTRL | Qt::Key_Insert},
        {"Shift+Insert", Qt::SHIFT | Qt::Key_Insert},
        {"F6", QKeyCombination(Qt::Key_F6)},     {"Shift+F6", Qt::SHIFT | Qt::Key_F6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* action = AcceleratorFor(c.key);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isEnabled());
        QTest::keyClick(frame.get(), c.key.key(), c.key.keyboardModifiers());
    }
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(AcceleratorFor(Qt::CTRL | Qt::Key_N)->isEnabled());
    EXPECT_TRUE(frame->toolBar.GetButton(0)->isEnabled());
}

TEST_F(FrameRouting, IdleUpdateFollowsTheRouteBetweenEvents)
{
    // Ctrl+Z is undo: once the view takes it, the next turn of the event
    // loop enables its two keys; when it stops, they go grey again.
    QAction* ctrlZ = AcceleratorFor(Qt::CTRL | Qt::Key_Z);
    QAction* altBackspace = AcceleratorFor(Qt::ALT | Qt::Key_Backspace);
    test::RunIdle();
    ASSERT_FALSE(ctrlZ->isEnabled());

    TestView::takes = {ID_EDIT_UNDO};
    test::RunIdle();
    EXPECT_TRUE(ctrlZ->isEnabled());
    EXPECT_TRUE(altBackspace->isEnabled());
    QTest::keyClick(frame.get(), Qt::Key_Backspace, Qt::AltModifier);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0], std::make_pair(std::string("view"), ID_EDIT_UNDO));

    TestView::takes.clear();
    test::RunIdle();
    EXPECT_FALSE(ctrlZ->isEnabled());
    EXPECT_FALSE(altBackspace->isEnabled());
}

TEST_F(FrameRouting, MenuItemsAreEnabledOnlyWhileTakenAndCarryTheirCommands)
{
    test::RunIdle();
    QMenuBar* bar = frame->menuBar();
    // Two popups; the separator that ends the bar shows nothing.
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("ファイル(&F)"));
    EXPECT_EQ(bar->actions()[1]->text(), QStringLiteral("ヘルプ(&H)"));
    QList<QAction*> file = bar->actions()[0]->menu()->actions();
    QList<QAction*> help = bar->actions()[1]->menu()->actions();
    ASSERT_EQ(file.size(), 2);
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(file[0]->text(), QStringLiteral("新規ゲーム(&N)"));
    EXPECT_EQ(ActionCommand(file[0]), ID_FILE_NEW);
    EXPECT_EQ(file[1]->text(), QStringLiteral("終了(&X)"));
    EXPECT_EQ(ActionCommand(file[1]), ID_APP_EXIT);
    EXPECT_EQ(help[0]->text(), QStringLiteral("バージョン情報 (&A)"));
    EXPECT_EQ(ActionCommand(help[0]), ID_APP_ABOUT);
    // New is the view's, Exit the application's; About is nobody's here.
    EXPECT_TRUE(file[0]->isEnabled());
    EXPECT_TRUE(file[1]->isEnabled());
    EXPECT_FALSE(help[0]->isEnabled());
    setup.app.takes = {ID_APP_ABOUT};
    test::RunIdle();
    EXPECT_TRUE(help[0]->isEnabled());
}

TEST_F(FrameRouting, BarIdentifiersAreTheFramesCommandsToShowAndHideTheBars)
{
    setup.app.takes = {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}; // never reached
    struct Case {
        unsigned command;
        QWidget* bar;
    } cases[] = {
        {ID_VIEW_TOOLBAR, frame->toolBar.Widget()},
        {ID_VIEW_STATUS_BAR, frame->statusBar.Widget()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(c.bar->isVisible());
        EXPECT_TRUE(frame->SendCommand(c.command));
        EXPECT_FALSE(c.bar->isVisible());
        EXPECT_TRUE(frame->SendCommand(c.command));
        EXPECT_TRUE(c.bar->isVisible());
    }
    EXPECT_TRUE(Log().empty()) << "the frame's own table comes before the application's";
}

TEST(AcceleratorKey, MapsVirtualKeysAndFlagsToQtKeys)
{
    struct Case {
        std::uint16_t flags, key;
        std::optional<QKeyCombination> expected;
    } cases[] = {
        {9, 'N', Qt::CTRL | Qt::Key_N},
        {9, '5', Qt::CTRL | Qt::Key_5},
        {17, VK_BACK, Qt::ALT | Qt::Key_Backspace},
        {5, VK_DELETE, Qt::SHIFT | Qt::Key_Delete},
        {9, VK_INSERT, Qt::CTRL | Qt::Key_Insert},
        {5, VK_INSERT, Qt::SHIFT | Qt::Key_Insert},
        {1, VK_F6, QKeyCombination(Qt::Key_F6)},
        {133, VK_F6, Qt::SHIFT | Qt::Key_F6}, // 128 only marks the last entry
        {1 | 4 | 8 | 16, VK_F1, Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_F1},
        {1, 0x87, QKeyCombination(Qt::Key_F24)},
        {1, 0x61, QKeyCombination(Qt::KeypadModifier, Qt::Key_1)},
        {1, 0xE5, std::nullopt},             // no Qt key for it
        {0, 'a', QKeyCombination(Qt::Key_A)}, // a character, not a virtual key
        {0, 'A', Qt::SHIFT | Qt::Key_A},
        {8 | 16, 'q', Qt::ALT | Qt::Key_Q},   // Ctrl does not apply to characters
        {0, 0x07, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.key);
        EXPECT_EQ(AcceleratorKey({c.flags, c.key, 1, 0}), c.expected);
    }
}

TEST(Accelerators, StopAtTheLastEntryAndCarryCommands)
{
    const rc::AcceleratorEntry entries[] = {
        {9, 'N', ID_FILE_NEW, 0}, {1, 0xE5, ID_FILE_OPEN, 0}, {0x80 | 1, VK_F6, ID_NEXT_PANE, 0},
        {9, 'Q', ID_APP_EXIT, 0}, // after the last: not part of the table
    };
    QWidget owner;
    QList<QAction*> actions = BuildAccelerators({1, entries}, &owner);
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(ActionCommand(actions[0]), ID_FILE_NEW);
    EXPECT_EQ(ActionCommand(actions[1]), ID_NEXT_PANE);
    EXPECT_EQ(actions[1]->shortcutContext(), Qt::WindowShortcut);
    EXPECT_EQ(owner.actions(), actions);
}

} // namespace
