// The message pane: the idle text when nothing is highlighted, a command's
// first line while its menu item is highlighted or the pointer rests on its
// button, an empty pane on a popup title; tool tips only where a command's
// string has a second line.

#include "tests/framework/frame_fixture.h"
#include "tests/framework/frame_targets.h"
#include "tests/support/modal.h"
#include "tests/support/trimmable_module.h"

#include "framework/core/command_prompts.h"
#include "framework/core/constants.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace fw;

const QString kIdle = QStringLiteral("レディ");

class FramePrompts : public ::testing::Test {
protected:
    void Load(unsigned toolBarId = 128)
    {
        frame = std::make_unique<test::TestFrame>();
        frame->toolBarId = toolBarId;
        ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, setup.context));
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    QString Pane() const { return frame->statusBar.GetPaneText(0); }

    // Esc closes the popup but leaves the bar active on its title, and the
    // pane empty; a second Esc closes the menu, and the idle text is back.
    void CloseWithTwoEscapes(QMenu* popup)
    {
        QTest::keyClick(popup, Qt::Key_Escape);
        EXPECT_FALSE(popup->isVisible());
        QCoreApplication::processEvents();
        EXPECT_EQ(Pane(), QString()) << "title highlighted, popup closed";
        QTest::keyClick(frame->windowHandle(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Pane() == kIdle; }, 1000)) << "menu closed";
    }

    // Whether the button answers a tool-tip request with a tip of its own.
    static bool ShowsToolTip(QToolButton* button)
    {
        // A tip of an earlier request fades out first.
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
            return true;
        QHelpEvent help(QEvent::ToolTip, button->rect().center(), button->mapToGlobal(button->rect().center()));
        QApplication::sendEvent(button, &help);
        bool shown = QToolTip::isVisible() && !QToolTip::text().isEmpty();
        QToolTip::hideText();
        return shown;
    }

    test::TrimmableModule resources{test::FrameModule()};
    test::FrameSetup setup;
    std::unique_ptr<test::TestFrame> frame;
};

TEST_F(FramePrompts, ButtonShowsItsPromptWhileThePointerRestsOnItAndNoToolTip)
{
    Load();
    EXPECT_EQ(Pane(), kIdle);
    QToolButton* button = frame->toolBar.GetButton(0);
    ASSERT_NE(button, nullptr);
    QTest::mouseMove(button, button->rect().center());
    EXPECT_EQ(Pane(), QStringLiteral("新規ゲームを開始します"));
    EXPECT_FALSE(ShowsToolTip(button));
    QTest::mouseMove(frame->GetActiveView(), frame->GetActiveView()->rect().center());
    EXPECT_EQ(Pane(), kIdle);
}

TEST_F(FramePrompts, ButtonPromptGoesWhenTheButtonIsHiddenUnderThePointer)
{
    // Dragging the bar to another edge hides and shows its buttons, and the
    // one that was under the pointer gets no Leave: its prompt must go with
    // the Hide, or it stays in the pane wherever the pointer goes.
    Load();
    QToolButton* button = frame->toolBar.GetButton(0);
    ASSERT_NE(button, nullptr);
    // The Enter alone, as a drag holding the mouse delivers it: Qt then
    // keeps no record of the button being under the pointer.
    const QPointF centre = button->rect().center();
    QEnterEvent enter(centre, button->mapTo(frame.get(), centre), button->mapToGlobal(centre));
    QApplication::sendEvent(button, &enter);
    ASSERT_EQ(Pane(), QStringLiteral("新規ゲームを開始します"));
    frame->toolBar.GetToolBarCtrl()->hide();
    EXPECT_EQ(Pane(), kIdle);
}

TEST_F(FramePrompts, ButtonWithASecondLineHasThatAsToolTip)
{
    // Tool bar 200: new, a separator, open ("既存のファイルを開く\n開く").
    Load(200);
    ASSERT_EQ(frame->toolBar.GetCount(), 3);
    EXPECT_EQ(frame->toolBar.GetItemID(1), 0u);
    EXPECT_EQ(frame->toolBar.GetButton(1), nullptr);
    QToolButton* open = frame->toolBar.GetButton(2);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(ShowsToolTip(open));
    EXPECT_EQ(open->defaultAction()->toolTip(), QStringLiteral("開く"));
    EXPECT_FALSE(ShowsToolTip(frame->toolBar.GetButton(0)));
    QTest::mouseMove(open, open->rect().center());
    EXPECT_EQ(Pane(), QStringLiteral("既存のファイルを開く"));
}

TEST_F(FramePrompts, MenuHighlightsShowFirstLinesPopupTitleEmptiesClosingRestores)
{
    // About is the application's, as in the program; Qt's menus do not
    // highlight a disabled item at all.
    setup.app.takes = {ID_APP_ABOUT};
    Load();
    QMenuBar* bar = frame->menuBar();
    QAction* fileTitle = bar->actions().at(0);
    QAction* helpTitle = bar->actions().at(1);
    QMenu* file = fileTitle->menu();
    QMenu* help = helpTitle->menu();

    test::Click(bar, bar->actionGeometry(fileTitle).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    EXPECT_EQ(Pane(), QString()) << "popup title highlighted";

    struct Case {
        QMenu* menu;
        int index;
        const char* prompt;
    } items[] = {
        {file, 0, "新規ゲームを開始します"},
        {file, 1, "アプリケーションを終了し、ファイルの保存を指示"},
    };
    for (const Case& c : items) {
        QAction* item = c.menu->actions().at(c.index);
        test::MoveTo(c.menu, c.menu->actionGeometry(item).center());
        EXPECT_EQ(Pane(), QString::fromUtf8(c.prompt));
    }

    // Along the bar with the keyboard: the next popup opens with its first
    // item highlighted, before the last popup closes, so the closing brings
    // no idle text.
    const QString about = QStringLiteral("プログラム情報、バージョン、著作権を表示します。");
    QTest::keyClick(file, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->isVisible() && !file->isVisible(); }));
    QTest::qWait(10);
    EXPECT_EQ(Pane(), about);
    CloseWithTwoEscapes(help);

    test::Click(bar, bar->actionGeometry(helpTitle).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(Pane(), QString());
    test::MoveTo(help, help->actionGeometry(help->actions().at(0)).center());
    EXPECT_EQ(Pane(), about);

    CloseWithTwoEscapes(help);
}

TEST_F(FramePrompts, ATitleHighlightedWithoutItsPopupEmptiesThePane)
{
    Load();
    QMenuBar* bar = frame->menuBar();
    QWindow* window = frame->windowHandle();
    QMenu* file = bar->actions().at(0)->menu();
    QToolButton* button = frame->toolBar.GetButton(0);
    auto onBar = [&](int title) {
        return bar->mapTo(frame.get(), bar->actionGeometry(bar->actions().at(title)).center());
    };
    auto onButton = [&] { return button->mapTo(frame.get(), button->rect().center()); };
    auto onView = [&] { return frame->GetActiveView()->mapTo(frame.get(), QPoint(100, 100)); };
    auto item = [&](int index) { return file->actionGeometry(file->actions().at(index)).center(); };
    const QString newPrompt = QStringLiteral("新規ゲームを開始します");

    // Each step acts as a user does and leaves the pane as given; every
    // pointer move goes to the window under the pointer.
    struct Step {
        const char* name;
        std::function<void()> act;
        QString pane;
    } steps[] = {
        {"the pointer passes over a title of the inactive bar",
         [&] { QTest::mouseMove(window, onBar(1)); }, kIdle},
        {"the pointer rests on the button", [&] { QTest::mouseMove(window, onButton()); }, newPrompt},
        {"the pointer leaves the button for the board", [&] { QTest::mouseMove(window, onView()); }, kIdle},
        {"Alt makes the bar active on its first title",
         [&] {
             QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
             QTest::keyRelease(window, Qt::Key_Alt, Qt::NoModifier);
         },
         QString()},
        {"Right moves to the next title", [&] { QTest::keyClick(window, Qt::Key_Right); }, QString()},
        {"the pointer moves across the titles of the active bar",
         [&] {
             QTest::mouseMove(window, onBar(0));
             QTest::mouseMove(window, onBar(1));
         },
         QString()},
        {"Esc closes the menu", [&] { QTest::keyClick(window, Qt::Key_Escape); }, kIdle},
        {"a click opens a popup",
         [&] {
             QTest::mouseClick(window, Qt::LeftButton, {}, onBar(0));
             ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
         },
         QString()},
        {"the pointer on an item", [&] { QTest::mouseMove(file->windowHandle(), item(0)); }, newPrompt},
        {"the pointer back on the popup's title",
         [&] { QTest::mouseMove(file->windowHandle(), file->mapFromGlobal(frame->mapToGlobal(onBar(0)))); },
         QString()},
        {"Esc closes the popup and leaves its title highlighted",
         [&] {
             QTest::keyClick(file, Qt::Key_Escape);
             ASSERT_FALSE(file->isVisible());
         },
         QString()},
        {"a second Esc closes the menu", [&] { QTest::keyClick(window, Qt::Key_Escape); }, kIdle},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NO_FATAL_FAILURE(step.act());
        // The pane follows once the event has been handled.
        QCoreApplication::processEvents();
        EXPECT_EQ(Pane(), step.pane);
    }
}

TEST(CommandPrompts, LinesOfTheCommandString)
{
    test::TrimmableModule resources{test::FrameModule()};
    struct Case {
        unsigned id;
        const char* prompt;
        const char* toolTip;
    } cases[] = {
        {ID_FILE_NEW, "新規ゲームを開始します", ""},
        {ID_FILE_OPEN, "既存のファイルを開く", "開く"},
        {ID_APP_EXIT, "アプリケーションを終了し、ファイルの保存を指示", "終了"},
        {ID_EDIT_UNDO, "", ""}, // no string
        {0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CommandPrompt(c.id), QString::fromUtf8(c.prompt));
        EXPECT_EQ(CommandToolTip(c.id), QString::fromUtf8(c.toolTip));
    }
}

TEST(CommandPrompts, WindowMenuCommandsMapToOneStringPerSixteen)
{
    test::TrimmableModule resources{test::FrameModule()};
    struct Case {
        unsigned sc;
        unsigned promptId;
        const char* prompt;
    } cases[] = {
        {SC_SIZE, 61184, "ウィンドウのサイズを変更"},
        {SC_MOVE, 61185, "ウィンドウの位置を変更"},
        {SC_MOVE + 2, 61185, "ウィンドウの位置を変更"}, // the low four bits are the system's own
        {SC_CLOSE, 61190, "作業中のウィンドウを閉じ、変更したファイルの保存を指示"},
        {SC_RESTORE, 61202, "ウィンドウを通常のサイズに戻す"},
        {0xF130, 61203, "タスク一覧をアクティブにする"}, // SC_TASKLIST
        {0xF1EF, 61214, ""},                          // last of the range, no string
        {0xF1F0, 0, ""},
        {0xEFFF, 0, ""},
        {ID_FILE_NEW, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sc);
        EXPECT_EQ(SystemCommandPromptId(c.sc), c.promptId);
        EXPECT_EQ(SystemCommandPrompt(c.sc), QString::fromUtf8(c.prompt));
    }
}

} // namespace
