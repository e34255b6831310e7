// The main frame on a real X server without a window manager: its outer
// geometry and size hints as the server sees them, and the lock-key panes
// following the server's keyboard indicators.

#include "tests/app/inspected_frame.h"
#include "tests/support/trimmable_module.h"

#include "framework/constants.h"
#include "framework/document.h"
#include "framework/lock_keys.h"
#include "res/program_resources.h"
#include "res/resource.h"
#include "view/corvastin_view.h"

#include <QEventLoop>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace fw;

QString RunTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Event-loop turns, each ending in the idle update, until `done` holds.
bool IdleUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 200; ++i) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
        if (done())
            return true;
    }
    return false;
}

class MainFrameX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        document.SetTitle(QStringLiteral("Untitled"));
        context.viewClass = &CCorvastinView::classCCorvastinView;
        context.document = &document;
        ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, &context));
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    test::TrimmableModule resources{ProgramResources()};
    Document document;
    CreateContext context;
    InspectedFrame frame;
};

TEST_F(MainFrameX11, OuterGeometryIs510By600AndTheSizeIsFixed)
{
    // No window manager: no frame, so the client is the whole outer size.
    EXPECT_EQ(frame.frameGeometry().size(), QSize(510, 600));
    EXPECT_EQ(frame.geometry().size(), QSize(510, 600));
    const QString id = QString::number(frame.winId());
    const QString geometry = RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), id});
    EXPECT_TRUE(geometry.contains(QStringLiteral("Geometry: 510x600"))) << geometry.toStdString();
    const QString hints = RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_NORMAL_HINTS")});
    EXPECT_TRUE(hints.contains(QStringLiteral("program specified minimum size: 510 by 600"))) << hints.toStdString();
    EXPECT_TRUE(hints.contains(QStringLiteral("program specified maximum size: 510 by 600"))) << hints.toStdString();
}

TEST_F(MainFrameX11, LockKeyPanesFollowTheKeyboardIndicators)
{
    // Xvfb's keymap does not lock Scroll Lock until it is given a modifier.
    ASSERT_FALSE(RunTool(QStringLiteral("xmodmap"), {QStringLiteral("-e"), QStringLiteral("add mod3 = Scroll_Lock")})
                     .startsWith(QStringLiteral("<failed")));
    struct Pane {
        const char* key;
        int index;
        const char* text;
        LockKey lock;
    } panes[] = {
        {"Caps_Lock", 1, "CAP", LockKey::Caps},
        {"Num_Lock", 2, "NUM", LockKey::Num},
        {"Scroll_Lock", 3, "SCRL", LockKey::Scroll},
    };
    StatusBar& status = frame.Status();
    for (const Pane& pane : panes) {
        SCOPED_TRACE(pane.key);
        // A fresh server: every key starts off, and its pane blank.
        ASSERT_EQ(LockKeyState(pane.lock), std::optional<bool>(false));
        EXPECT_TRUE(IdleUntil([&] { return status.GetPaneText(pane.index).isEmpty(); }));

        RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(pane.key)});
        EXPECT_EQ(LockKeyState(pane.lock), std::optional<bool>(true));
        EXPECT_TRUE(IdleUntil([&] { return status.GetPaneText(pane.index) == QLatin1String(pane.text); }))
            << status.GetPaneText(pane.index).toStdString();
        // The other panes stay as their keys are.
        for (const Pane& other : panes) {
            if (&other != &pane) {
                EXPECT_EQ(status.GetPaneText(other.index).isEmpty(), !LockKeyState(other.lock).value_or(false));
            }
        }

        RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(pane.key)});
        EXPECT_TRUE(IdleUntil([&] { return status.GetPaneText(pane.index).isEmpty(); }));
    }
}

} // namespace
