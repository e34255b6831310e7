// The frame window: title, window flags and fixed outer size, the bars
// (panes, docking, button images, names for assistive technology), and
// creation failures that leave no window behind.

#include "tests/framework/frame_fixture.h"
#include "tests/framework/frame_targets.h"
#include "tests/support/trimmable_module.h"

#include "framework/bars/menu_access.h"
#include "framework/core/constants.h"
#include "framework/core/resources.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace fw;

int VisibleTopLevels()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible() ? 1 : 0;
    return n;
}

class FrameWindowTest : public ::testing::Test {
protected:
    bool Load()
    {
        frame = std::make_unique<test::TestFrame>();
        return frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, setup.context);
    }
    void Show()
    {
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    // Drags the tool bar by its handle, at the bar's leading edge, and lets
    // go at `end` (global). First straight off the bar's line, which takes
    // it off its edge (a move along the line would only slide it), then to
    // `end`. The bar moves with the pointer, so each step is aimed from
    // where the bar is now.
    static void DragToolBar(QToolBar* bar, QPoint end)
    {
        QStyleOptionToolBar option;
        option.initFrom(bar);
        option.features = QStyleOptionToolBar::Movable;
        option.state |= QStyle::State_Horizontal;
        const QRect handle = bar->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, bar);
        ASSERT_TRUE(handle.isValid());
        const QPoint start = bar->mapToGlobal(handle.center());
        const QPoint off = start + QPoint(0, bar->height() + 20);
        QTest::mousePress(bar, Qt::LeftButton, {}, handle.center());
        QTest::mouseMove(bar, bar->mapFromGlobal(off));
        ASSERT_TRUE(bar->isFloating());
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(bar, bar->mapFromGlobal(off + (end - off) * step / 10));
        QTest::qWait(50); // the frame opens a gap for a bar near an edge, animated
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(end));
    }

    test::TrimmableModule resources{test::FrameModule()};
    test::FrameSetup setup;
    std::unique_ptr<test::TestFrame> frame;
};

TEST_F(FrameWindowTest, TitleIsWindowTitleThenDocumentTitleAndFollowsIt)
{
    ASSERT_TRUE(Load());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Corvastin - Untitled"));
    setup.document.SetTitle(QStringLiteral("盤面.txt"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Corvastin - 盤面.txt"));
    // Qt's modified-marker placeholder stays literal.
    setup.document.SetTitle(QStringLiteral("a[*].txt"));
    Show();
    EXPECT_EQ(frame->windowHandle()->title(), QStringLiteral("Corvastin - a[*].txt"));
}

TEST_F(FrameWindowTest, StyleGivesMinimizeButNoMaximizeAndAFixedOuterSize)
{
    ASSERT_TRUE(Load());
    Show();
    Qt::WindowFlags flags = frame->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    EXPECT_EQ(frame->frameGeometry().size(), QSize(510, 600));
    // The view has what the menu, tool and status bars and its 2-pixel
    // sunken edge leave.
    QWidget* view = frame->GetActiveView();
    EXPECT_EQ(view->width(), frame->width() - 4);
    EXPECT_EQ(view->height(), frame->height() - frame->menuBar()->height() - frame->toolBar.GetToolBarCtrl()->height()
                                  - frame->statusBar.GetStatusBarCtrl()->height() - 4);
}

TEST_F(FrameWindowTest, StatusBarPanesAreAsWideAsTheirTexts)
{
    ASSERT_TRUE(Load());
    Show();
    StatusBar& bar = frame->statusBar;
    ASSERT_EQ(bar.GetCount(), 4);
    const unsigned ids[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    const char* texts[] = {nullptr, "CAP", "NUM", "SCRL"};
    QFontMetrics metrics(bar.GetStatusBarCtrl()->font());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bar.GetItemID(i), ids[i]);
        if (texts[i] == nullptr)
            continue;
        QLabel* pane = bar.GetPane(i);
        const int text = metrics.horizontalAdvance(QString::fromLatin1(texts[i]));
        EXPECT_GE(pane->contentsRect().width(), text);
        EXPECT_LE(pane->contentsRect().width(), text + 6);
        // Offscreen the key state cannot be read: the pane shows nothing.
        EXPECT_EQ(pane->text(), QString());
    }
    // The message pane takes the rest; the bar has no size grip.
    EXPECT_GT(bar.GetPane(0)->width(), bar.GetPane(3)->width() * 4);
    EXPECT_FALSE(bar.GetStatusBarCtrl()->isSizeGripEnabled());
    EXPECT_EQ(bar.GetPaneText(0), QStringLiteral("レディ"));
}

TEST_F(FrameWindowTest, ToolBarIsDockedAtTheTopWithOneFlatButtonOfFixedSize)
{
    ASSERT_TRUE(Load());
    Show();
    QToolBar* bar = frame->toolBar.GetToolBarCtrl();
    EXPECT_EQ(frame->toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    EXPECT_TRUE(bar->isMovable());
    EXPECT_TRUE(bar->isFloatable());
    EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
    ASSERT_EQ(frame->toolBar.GetCount(), 1);
    EXPECT_EQ(frame->toolBar.GetItemID(0), ID_FILE_NEW);
    QToolButton* button = frame->toolBar.GetButton(0);
    EXPECT_EQ(button->size(), QSize(23, 22));
    EXPECT_EQ(bar->iconSize(), QSize(16, 15));
    EXPECT_TRUE(button->autoRaise());
}

TEST_F(FrameWindowTest, EveryPartOfTheToolBarHasANameForAssistiveTechnology)
{
    // Qt's own button for buttons that do not fit is in the tree too, as a
    // check box, hidden or not.
    ASSERT_TRUE(Load());
    Show();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(frame->toolBar.GetToolBarCtrl());
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->childCount(), 2);
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* part = bar->child(i);
        SCOPED_TRACE(testing::Message() << "part " << i << ", role " << part->role());
        EXPECT_FALSE(part->text(QAccessible::Name).isEmpty());
    }
}

TEST_F(FrameWindowTest, MenuItemsAreSpokenWithoutTheirMnemonicsBracketsAndShownWithThem)
{
    // Through Qt's own tree of the bar and its popups, as a screen reader
    // walks it; the texts shown keep their "(&N)".
    ASSERT_TRUE(Load());
    Show();
    auto* bar = qobject_cast<QMenuBar*>(frame->menuWidget());
    ASSERT_NE(bar, nullptr);
    QAccessibleInterface* barAccess = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(barAccess, nullptr);
    QStringList spoken, shown;
    for (int i = 0; i < barAccess->childCount(); ++i) {
        QAccessibleInterface* title = barAccess->child(i);
        spoken << title->text(QAccessible::Name).trimmed();
        auto* action = qobject_cast<QAction*>(title->object());
        ASSERT_NE(action, nullptr);
        shown << action->text();
        if (QMenu* popup = action->menu()) {
            QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(popup);
            for (int j = 0; j < menu->childCount(); ++j) {
                spoken << menu->child(j)->text(QAccessible::Name).trimmed();
                shown << qobject_cast<QAction*>(menu->child(j)->object())->text();
            }
        }
    }
    EXPECT_EQ(spoken, (QStringList{"ファイル", "新規ゲーム", "終了", "ヘルプ", "バージョン情報"}));
    EXPECT_EQ(shown, (QStringList{"ファイル(&F)", "新規ゲーム(&N)", "終了(&X)", "ヘルプ(&H)", "バージョン情報 (&A)"}));
    EXPECT_EQ(fw::SpokenMenuText("A&&B &Open"), "A&B Open");
}

TEST_F(FrameWindowTest, ToolBarDraggedToTheLeftEdgeTurnsVerticalAndTheViewNarrows)
{
    ASSERT_TRUE(Load());
    Show();
    QToolBar* bar = frame->toolBar.GetToolBarCtrl();
    QWidget* view = frame->GetActiveView();
    const int width = view->width();

    // By the handle to the frame's left edge.
    ASSERT_NO_FATAL_FAILURE(DragToolBar(bar, view->mapToGlobal(QPoint(3, view->height() / 2))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isFloating() && view->width() < width; }, 2000));

    EXPECT_EQ(frame->toolBarArea(bar), Qt::LeftToolBarArea);
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_FALSE(bar->isFloating());
    EXPECT_LT(view->width(), width);
    EXPECT_EQ(frame->frameGeometry().size(), QSize(510, 600)) << "the outer size never changes";
}

TEST_F(FrameWindowTest, FloatingToolBarButtonStillShowsItsPromptInTheFramesPane)
{
    // A floating bar is a window of its own: its button's prompt must still
    // reach the frame's message pane.
    ASSERT_TRUE(Load());
    Show();
    QToolBar* bar = frame->toolBar.GetToolBarCtrl();
    QWidget* view = frame->GetActiveView();
    ASSERT_NO_FATAL_FAILURE(DragToolBar(bar, view->mapToGlobal(view->rect().center())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isFloating() && bar->isVisible(); }, 2000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    QToolButton* button = frame->toolBar.GetButton(0);
    ASSERT_NE(button, nullptr);
    QTest::mouseMove(bar->windowHandle(), button->mapTo(bar, button->rect().center()));
    const QString prompt = QStringLiteral("新規ゲームを開始します");
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->statusBar.GetPaneText(0) == prompt; }, 2000));
}

TEST_F(FrameWindowTest, RightClickOnABarOpensNoMenuAndChangesNothing)
{
    // The frame has no context menu, and no command of it shows or hides a
    // bar: a right click on the menu bar, the tool bar (docked or floating)
    // or the status bar leaves every bar where and as it was.
    ASSERT_TRUE(Load());
    Show();
    QMenuBar* menu = frame->menuBar();
    QToolBar* tools = frame->toolBar.GetToolBarCtrl();
    QStatusBar* status = frame->statusBar.GetStatusBarCtrl();
    QToolButton* button = frame->toolBar.GetButton(0);
    struct Spot {
        const char* name;
        QWidget* widget;
        QPoint at; // in `widget`
    };
    auto rightClickChangesNothing = [&](const Spot& spot) {
        SCOPED_TRACE(spot.name);
        const bool floating = tools->isFloating();
        const Qt::ToolBarArea area = frame->toolBarArea(tools);
        const QRect geometry = frame->frameGeometry();
        QWidget* window = spot.widget->window();
        // Through the window, so that Qt makes its context-menu event from
        // the press as it does for a user.
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, spot.widget->mapTo(window, spot.at));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QMenu*>(top) != nullptr && top->isVisible()) << "a menu is showing";
        EXPECT_TRUE(menu->isVisible());
        EXPECT_TRUE(tools->isVisible());
        EXPECT_TRUE(status->isVisible());
        EXPECT_EQ(tools->isFloating(), floating);
        EXPECT_EQ(frame->toolBarArea(tools), area);
        EXPECT_EQ(frame->frameGeometry(), geometry);
        // Should one have opened, it goes, so that the next case starts clean.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    };

    const Spot docked[] = {
        {"menu bar, on a title", menu, menu->actionGeometry(menu->actions().at(0)).center()},
        {"menu bar, past the titles", menu, QPoint(menu->width() - 10, menu->height() / 2)},
        {"docked tool bar, its handle", tools, QPoint(3, tools->height() / 2)},
        {"docked tool bar, past the button", tools, QPoint(tools->width() - 10, tools->height() / 2)},
        {"docked tool bar, its button", button, button->rect().center()},
        {"status bar, message pane", frame->statusBar.GetPane(0), QPoint(10, 5)},
        {"status bar, indicator pane", frame->statusBar.GetPane(3), QPoint(3, 5)},
    };
    for (const Spot& spot : docked)
        rightClickChangesNothing(spot);

    // Off the frame into the middle of the board, away from every edge.
    QWidget* view = frame->GetActiveView();
    ASSERT_NO_FATAL_FAILURE(DragToolBar(tools, view->mapToGlobal(view->rect().center())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools->isFloating() && tools->isVisible(); }, 2000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tools));
    const Spot floating[] = {
        {"floating tool bar, its handle", tools, QPoint(3, tools->height() / 2)},
        {"floating tool bar, its button", button, button->rect().center()},
    };
    for (const Spot& spot : floating)
        rightClickChangesNothing(spot);
}

TEST_F(FrameWindowTest, ButtonImageTakesThePalettesButtonColours)
{
    QPalette palette;
    palette.setColor(QPalette::ButtonText, QColor(1, 2, 3));
    palette.setColor(QPalette::Dark, QColor(4, 5, 6));
    palette.setColor(QPalette::Button, QColor(7, 8, 9));
    palette.setColor(QPalette::Light, QColor(10, 11, 12));
    QImage mapped = MapButtonColours(LoadBitmap(128), palette);
    EXPECT_EQ(mapped.pixel(1, 1), qRgb(1, 2, 3));    // black
    EXPECT_EQ(mapped.pixel(3, 1), qRgb(4, 5, 6));    // dark grey
    EXPECT_EQ(mapped.pixel(0, 0), qRgb(7, 8, 9));    // light grey
    EXPECT_EQ(mapped.pixel(5, 1), qRgb(10, 11, 12)); // white
    EXPECT_EQ(mapped.pixel(2, 5), qRgb(0, 255, 0)) << "other colours stay";
}

TEST_F(FrameWindowTest, ToolBarImagesAreCutLeftToRight)
{
    frame = std::make_unique<test::TestFrame>();
    frame->toolBarId = 200;
    ASSERT_TRUE(frame->LoadFrame(128, 0, setup.context));
    QImage second = frame->toolBar.GetButton(2)->icon().pixmap(QSize(16, 15)).toImage();
    EXPECT_EQ(second.pixel(4, 7), qRgb(255, 0, 0));
}

TEST_F(FrameWindowTest, FailedCreationLeavesNoWindowAndReportsFalse)
{
    struct Case {
        const char* name;
        std::function<void(test::TrimmableModule&)> drop;
    } cases[] = {
        {"tool bar 128", [](test::TrimmableModule& r) { r.DropToolBar(128); }},
        {"bitmap 128", [](test::TrimmableModule& r) { r.DropBitmap(128); }},
        {"string 59137", [](test::TrimmableModule& r) { r.DropString(ID_INDICATOR_CAPS); }},
        {"string 59138", [](test::TrimmableModule& r) { r.DropString(ID_INDICATOR_NUM); }},
        {"string 59139", [](test::TrimmableModule& r) { r.DropString(ID_INDICATOR_SCRL); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TrimmableModule trimmed{test::FrameModule()};
        c.drop(trimmed);
        const int before = VisibleTopLevels();
        auto failed = std::make_unique<test::TestFrame>();
        EXPECT_FALSE(failed->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, setup.context));
        EXPECT_EQ(VisibleTopLevels(), before);
        EXPECT_EQ(failed->GetActiveView(), nullptr);
        EXPECT_EQ(setup.document.GetView(), nullptr) << "the document keeps no view of the failed frame";
        EXPECT_EQ(failed->centralWidget(), nullptr);
    }
}

TEST_F(FrameWindowTest, ViewClassThatMakesNoViewFailsTheFrame)
{
    setup.context.viewClass = &test::TestFrame::classTestFrame; // a frame, not a view
    EXPECT_FALSE(Load());
    const RuntimeClass noCreate = {"NoCreate", &View::classView, nullptr};
    setup.context.viewClass = &noCreate;
    EXPECT_FALSE(Load());
    EXPECT_EQ(setup.document.GetView(), nullptr);
}

} // namespace
