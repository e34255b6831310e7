// What of the mouse reaches a view's OnLButtonDown, and the view's record.

#include "framework/view.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingView : public fw::View {
public:
    void OnDraw(fw::DC*) override {}
    void OnLButtonDown(unsigned flags, QPoint point) override
    {
        presses.push_back({flags, point});
    }
    struct Press {
        unsigned flags;
        QPoint point;
    };
    std::vector<Press> presses;
};

class ViewInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        view.resize(100, 80);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    RecordingView view;
};

TEST_F(ViewInputTest, ALeftPressReportsItsClientPointAndKeyState)
{
    QTest::mousePress(&view, Qt::LeftButton, Qt::ShiftModifier, {17, 42});
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::ShiftModifier, {17, 42});
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, {0, 79}, 1000);
    ASSERT_EQ(view.presses.size(), 2u);
    EXPECT_EQ(view.presses[0].point, QPoint(17, 42));
    EXPECT_EQ(view.presses[0].flags, fw::MK_LBUTTON | fw::MK_SHIFT);
    EXPECT_EQ(view.presses[1].point, QPoint(0, 79));
    EXPECT_EQ(view.presses[1].flags, fw::MK_LBUTTON | fw::MK_CONTROL);
}

TEST_F(ViewInputTest, OtherButtonsDoNotReachIt)
{
    QTest::mouseClick(&view, Qt::RightButton, {}, {10, 10});
    QTest::mouseClick(&view, Qt::MiddleButton, {}, {10, 10}, 1000);
    EXPECT_TRUE(view.presses.empty());
}

TEST_F(ViewInputTest, TheSecondPressOfARealDoubleClickDoesNotReachIt)
{
    // Through the window: press, release, double-click, release, as X11
    // delivers a double click.
    QTest::mouseDClick(view.windowHandle(), Qt::LeftButton, {}, {30, 30});
    EXPECT_EQ(view.presses.size(), 1u);
    // Another press after the double-click interval counts again.
    QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, {30, 30}, 1000);
    EXPECT_EQ(view.presses.size(), 2u);
}

TEST(ViewRecord, TheViewRecordHasNoBaseAndNoFactory)
{
    EXPECT_STREQ(fw::View::classView.className, "View");
    EXPECT_EQ(fw::View::classView.baseClass, nullptr);
    EXPECT_EQ(fw::View::classView.create, nullptr);
}

TEST(ViewRecord, WithoutADocumentNoCommandIsTaken)
{
    RecordingView view;
    EXPECT_FALSE(view.OnCmdMsg(57600, false));
    EXPECT_FALSE(view.OnCmdMsg(57600, true));
}

} // namespace
