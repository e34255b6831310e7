// What of the mouse reaches a view's OnLButtonDown, what a change of focus
// does to it, and the view's record.

#include "framework/docview/view.h"

#include <QHash>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingView : public fw::View {
public:
    void OnDraw(fw::DC*) override {}
    void OnLButtonDown(unsigned, QPoint point) override { presses.push_back(point); }
    std::vector<QPoint> presses;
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

TEST_F(ViewInputTest, ALeftPressReportsItsClientPointWhateverKeysAreHeld)
{
    QTest::mousePress(&view, Qt::LeftButton, Qt::ShiftModifier, {17, 42});
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::ShiftModifier, {17, 42});
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, {0, 79}, 1000);
    ASSERT_EQ(view.presses.size(), 2u);
    EXPECT_EQ(view.presses[0], QPoint(17, 42));
    EXPECT_EQ(view.presses[1], QPoint(0, 79));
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

// Counts the events of some types that reach a widget.
class EventCounter : public QObject {
public:
    explicit EventCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count(QEvent::Type type) const { return m_counts.value(type); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        ++m_counts[event->type()];
        return false;
    }

private:
    QHash<QEvent::Type, int> m_counts;
};

TEST(ViewFocus, FocusComingAndGoingDoesNotRepaintTheView)
{
    // Nothing a view shows depends on focus, and a repaint of the whole
    // board costs as much as the first paint.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new RecordingView;
    view->setMinimumSize(100, 80);
    auto* other = new QLineEdit;
    layout->addWidget(view);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QCoreApplication::processEvents();

    EventCounter events(view);
    for (int i = 0; i < 3; ++i) {
        view->setFocus();
        ASSERT_TRUE(view->hasFocus());
        other->setFocus();
        ASSERT_FALSE(view->hasFocus());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(events.count(QEvent::FocusIn), 3);
    EXPECT_EQ(events.count(QEvent::FocusOut), 3);
    EXPECT_EQ(events.count(QEvent::Paint), 0);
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
