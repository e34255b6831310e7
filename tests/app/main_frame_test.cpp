// The program's main frame on the program's own resources: its window
// style and outer size, its two bars as they are made at every start, its
// title, and creation failing, with no window left, when a resource the
// bars need is missing.

#include "tests/app/inspected_frame.h"
#include "tests/support/trimmable_module.h"

#include "framework/core/constants.h"
#include "framework/docview/document.h"
#include "res/program_resources.h"
#include "res/resource.h"
#include "view/corvastin_view.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace fw;

// Supplies what a document template would hand to LoadFrame: a titled document and a context
// naming the view class. Each test gets a fresh set.
class MainFrameTest : public ::testing::Test {
protected:
    MainFrameTest()
    {
        document.SetTitle(QStringLiteral("Untitled"));
        context.viewClass = &CCorvastinView::classCCorvastinView;
        context.document = &document;
    }

    // As the document template asks for it.
    static constexpr std::uint32_t kTemplateStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;

    // Members are built in this order and destroyed in reverse, so the resources are there before
    // the document and outlast it.
    test::TrimmableModule resources{ProgramResources()};
    Document document;
    // Holds only a pointer to the document above, so both must live as long as the frames made
    // from them.
    CreateContext context;
};

TEST_F(MainFrameTest, IsMadeByNameFromItsRuntimeClass)
{
    const RuntimeClass& record = CMainFrame::classCMainFrame;
    EXPECT_STREQ(record.className, "CMainFrame");
    EXPECT_EQ(record.baseClass, &FrameWindow::classFrameWindow);
    ASSERT_NE(record.create, nullptr);
    std::unique_ptr<CommandTarget> made(record.create());
    auto* frame = dynamic_cast<CMainFrame*>(made.get());
    ASSERT_NE(frame, nullptr);
    // Comparing addresses shows that the object reports the very record it was created from.
    EXPECT_EQ(frame->GetRuntimeClass(), &record);
}

TEST_F(MainFrameTest, PreCreateWindowReplacesTheStyleAndSetsTheOuterSize)
{
    CMainFrame frame;
    CreateParams params;
    // The extra style bit and the extended style are set so that the two rules can be told apart:
    // the style is replaced as a whole, the extended style is kept.
    params.style = kTemplateStyle | FWS_PREFIXTITLE;
    params.exStyle = WS_EX_CLIENTEDGE;
    ASSERT_TRUE(frame.PreCreateWindow(params));
    // The full value is compared, so any bit left over from the incoming style that is not in this
    // number fails the test.
    EXPECT_EQ(params.style, 0x00CA8000u);
    EXPECT_EQ(params.exStyle, WS_EX_CLIENTEDGE) << "the extended style stays";
    EXPECT_EQ(params.cx, 510);
    EXPECT_EQ(params.cy, 600);
    EXPECT_EQ(params.x, -1) << "the system picks the position";
}

TEST_F(MainFrameTest, WindowHasItsTitleBarsAndFixedOuterSize)
{
    InspectedFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME, kTemplateStyle, context));
    frame.show();
    // The outer geometry includes the window system's frame, which is dependable only once the
    // window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Corvastin - Untitled"));
    EXPECT_EQ(frame.frameGeometry().size(), QSize(510, 600));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(frame.minimumSize(), frame.maximumSize());
    EXPECT_FALSE(frame.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frame.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_NE(dynamic_cast<CCorvastinView*>(frame.GetActiveView()), nullptr);
    // The client is the view inside its 2-pixel sunken edge.
    auto* edge = qobject_cast<QFrame*>(frame.centralWidget());
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(edge->frameWidth(), 2);
    EXPECT_EQ(frame.GetActiveView()->parentWidget(), edge);
    // The view has to fill the edge's contents exactly, leaving no strip of frame background
    // around the board.
    EXPECT_EQ(frame.GetActiveView()->geometry(), edge->contentsRect());

    QToolBar* bar = frame.Tools().GetToolBarCtrl();
    EXPECT_EQ(frame.Tools().GetDlgCtrlID(), AFX_IDW_TOOLBAR);
    EXPECT_EQ(frame.toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
    EXPECT_TRUE(bar->isMovable());
    // Asserted, because the item and button at index 0 are used next.
    ASSERT_EQ(frame.Tools().GetCount(), 1);
    EXPECT_EQ(frame.Tools().GetItemID(0), ID_FILE_NEW);
    EXPECT_EQ(frame.Tools().GetButton(0)->size(), QSize(23, 22));

    StatusBar& status = frame.Status();
    EXPECT_EQ(status.GetDlgCtrlID(), AFX_IDW_STATUS_BAR);
    ASSERT_EQ(status.GetCount(), 4);
    const unsigned ids[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(status.GetItemID(i), ids[i]);
    EXPECT_EQ(status.GetPaneText(0), QStringLiteral("レディ"));
    // The window-title part comes from the document string.
    EXPECT_EQ(frame.GetTitle(), QStringLiteral("Corvastin"));
}

TEST_F(MainFrameTest, MissingToolBarBitmapOrIndicatorTextFailsTheCreation)
{
    // Lambdas that capture nothing convert to plain function pointers, so each case can carry its
    // own removal.
    struct Case {
        const char* name;
        void (*drop)(test::TrimmableModule&);
    } cases[] = {
        {"tool bar 128", [](test::TrimmableModule& m) { m.DropToolBar(IDR_MAINFRAME); }},
        {"bitmap 128", [](test::TrimmableModule& m) { m.DropBitmap(IDR_MAINFRAME); }},
        {"string 59137", [](test::TrimmableModule& m) { m.DropString(ID_INDICATOR_CAPS); }},
        {"string 59138", [](test::TrimmableModule& m) { m.DropString(ID_INDICATOR_NUM); }},
        {"string 59139", [](test::TrimmableModule& m) { m.DropString(ID_INDICATOR_SCRL); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new full copy for every case, ending with the pass, so that removals do not add up
        // from one case to the next.
        test::TrimmableModule trimmed{ProgramResources()};
        c.drop(trimmed);
        {
            // The inner block destroys the frame before the search for leftover windows below.
            InspectedFrame frame;
            EXPECT_FALSE(frame.LoadFrame(IDR_MAINFRAME, kTemplateStyle, context));
            EXPECT_FALSE(frame.isVisible());
            EXPECT_EQ(frame.centralWidget(), nullptr);
            // The document is shared by all the cases, so a failed creation must not leave a view
            // attached to it.
            EXPECT_EQ(document.GetView(), nullptr);
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
    }
    // And with everything there, it is made.
    InspectedFrame frame;
    // Shows that the failures came from the removals: the same context succeeds with the full
    // module, even after five failed attempts.
    EXPECT_TRUE(frame.LoadFrame(IDR_MAINFRAME, kTemplateStyle, context));
}

// A frame whose manager leaves it less room: a 500 x 560 client, as a
// thick frame leaves of 510 x 600 (the offscreen platform's own frame is 2
// pixels on each side).
class ShortFrame : public InspectedFrame {
public:
    bool PreCreateWindow(CreateParams& cs) override
    {
        const bool made = InspectedFrame::PreCreateWindow(cs);
        cs.cx = 504;
        cs.cy = 564;
        return made;
    }
};

TEST_F(MainFrameTest, ShortOfRoomTheToolBarSharesTheMenuRowAndTheViewLosesItsEdgeToHoldTheBoard)
{
    ShortFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME, kTemplateStyle, context));
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(frame.GetLayout(), FrameWindow::Layout::SharedRowNoEdge);
    auto* edge = qobject_cast<QFrame*>(frame.centralWidget());
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->frameWidth(), 0) << "no edge";
    QApplication::sendPostedEvents(); // the view's size inside its former edge
    const QWidget* view = frame.GetActiveView();
    EXPECT_EQ(view->mapTo(&frame, QPoint(0, 0)).x(), 0);
    EXPECT_GE(view->width(), 500);
    EXPECT_GE(view->height(), 500);
    // One row: the menu bar, then the tool bar, which can still be moved.
    QMenuBar* menu = frame.MenuBar();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 2);
    QToolBar* bar = frame.Tools().GetToolBarCtrl();
    EXPECT_EQ(frame.toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_TRUE(bar->isMovable());
    EXPECT_EQ(bar->mapTo(&frame, QPoint(0, 0)).y(), menu->mapTo(&frame, QPoint(0, 0)).y());
    EXPECT_GE(bar->mapTo(&frame, QPoint(0, 0)).x(), menu->mapTo(&frame, QPoint(0, 0)).x() + menu->width());
    EXPECT_LE(bar->height(), frame.Tools().GetButton(0)->height() + 1) << "no taller than its button";
    // The prompts still reach the message pane from the menu.
    EXPECT_EQ(frame.Status().GetPaneText(0), QStringLiteral("レディ"));
}

} // namespace
