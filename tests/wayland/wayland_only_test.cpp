// The program where only Wayland is there: its own start-up, in process, on
// Qt's Wayland platform in a real compositor. The main window comes up with
// the board, a game begun with Ctrl+N is won by clicks and ends with the
// "終了" box, and the lock-key panes, which a Wayland client cannot read,
// stay blank.

#include "app/corvastin_app.h"
#include "framework/bars/status_bar.h"
#include "framework/docview/frame_window.h"
#include "view/corvastin_view.h"

#include "tests/support/modal.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WaylandOnly, TheWindowShowsAndAGameIsWonByClicks)
{
    ASSERT_EQ(QApplication::platformName(), QStringLiteral("wayland"))
        << "ctest runs this test in a weston session of its own with QT_QPA_PLATFORM=wayland";

    struct Seen {
        bool ran = false, exposed = false, active = false;
        std::string title, setupTitle, endText, nextSetupTitle;
        int ownBlocks = 0;
        std::vector<std::string> lockPanes;
    } seen;

    QTimer::singleShot(0, qApp, [&] {
        seen.ran = true;
        fw::FrameWindow* frame = theApp.MainWindow();
        ASSERT_NE(frame, nullptr);
        auto* view = dynamic_cast<CCorvastinView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        // Shown means the compositor has given the window its first frame.
        seen.exposed = QTest::qWaitForWindowExposed(frame);
        // Qt's Wayland platform cannot ask for the focus; the compositor
        // gives it, as it does to a new window.
        seen.active = QTest::qWaitFor([frame] { return QApplication::activeWindow() == frame; });
        seen.title = frame->windowTitle().toStdString();

        test::OnNextModal([&](QWidget* setup) {
            seen.setupTitle = setup->windowTitle().toStdString();
            test::PressKey(setup, Qt::Key_Escape);
        });
        test::PressKey(frame, Qt::Key_N, Qt::ControlModifier);

        // A two-player game: the first player along the bottom row, the
        // other on top of it; the first player's fourth block wins.
        auto click = [&](int col, int row) { test::Click(view, QPoint(20 * col + 10, 20 * row + 10)); };
        for (int col = 0; col < 3; ++col) {
            click(col, 24);
            click(col, 23);
        }
        test::OnNextModal([&](QWidget* box) {
            seen.endText = test::ReadMessageBox(box).text.toStdString();
            for (int col = 0; col < 4; ++col)
                seen.ownBlocks += view->m_board[col][24] == view->m_board[0][24];
            // By now the idle update has run many times.
            if (fw::StatusBar* status = frame->GetMessageBar())
                for (int pane = 1; pane < status->GetCount(); ++pane)
                    seen.lockPanes.push_back(status->GetPaneText(pane).toStdString());
            test::OnNextModal(
                [&](QWidget* setup) {
                    seen.nextSetupTitle = setup->windowTitle().toStdString();
                    test::PressKey(setup, Qt::Key_Escape);
                },
                test::kModalDeadlineMs, box);
            test::ClickButton(box, QStringLiteral("OK"));
        });
        click(3, 24);

        test::CloseWindow(frame);
    });

    char name[] = "corvastin";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(theApp.Run(1, argv), 0);

    ASSERT_TRUE(seen.ran);
    EXPECT_TRUE(seen.exposed);
    EXPECT_TRUE(seen.active);
    EXPECT_EQ(seen.title, "Corvastin - Untitled");
    EXPECT_EQ(seen.setupTitle, "Dialog");
    EXPECT_EQ(seen.endText, "終了");
    EXPECT_EQ(seen.ownBlocks, 4);
    // A Wayland client cannot read the lock keys: blank, not wrong.
    EXPECT_EQ(seen.lockPanes, std::vector<std::string>(3));
    EXPECT_EQ(seen.nextSetupTitle, "Dialog");
    EXPECT_EQ(theApp.MainWindow(), nullptr);
}

} // namespace
