// The main frame on a real X server without a window manager: its outer
// geometry and size hints as the server sees them, its menu bar staying in
// the window where the session offers a global menu, the lock-key panes
// following the server's keyboard indicators, and the quiet between events.

#include "tests/app/inspected_frame.h"
#include "tests/app/program_module.h"

#include "framework/constants.h"
#include "framework/document.h"
#include "framework/lock_keys.h"
#include "res/resource.h"
#include "view/corvastin_view.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <vector>

#include <xcb/xcb.h>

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

// The sequence number of a request sent now, on the toolkit's connection:
// two of them differ by one more than the requests sent in between.
unsigned int RequestNumberNow()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return xcb_no_operation(x11->connection()).sequence;
}

// Where the pointer last moved over a widget, as the widget was told.
class PointerSeen : public QObject {
public:
    explicit PointerSeen(QWidget* widget) { widget->installEventFilter(this); }
    QPoint at{-1, -1};

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            at = static_cast<QMouseEvent*>(event)->position().toPoint();
        return false;
    }
};

class MainFrameX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        document.SetTitle(QStringLiteral("Untitled"));
        context.viewClass = &CCorvastinView::classCCorvastinView;
        context.document = &document;
        Show(frame);
    }

    void Show(InspectedFrame& shown)
    {
        ASSERT_TRUE(shown.LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, context));
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    }

    test::ProgramModule resources;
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

TEST_F(MainFrameX11, MenuBarStaysInTheWindowWhereTheSessionOffersAGlobalMenu)
{
    // The session this binary runs in has a global-menu registrar; without
    // one this test would prove nothing.
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    ASSERT_NE(bus, nullptr);
    ASSERT_TRUE(bus->isServiceRegistered(QStringLiteral("com.canonical.AppMenu.Registrar")).value());

    QMenuBar* menu = frame.menuBar();
    EXPECT_FALSE(menu->isNativeMenuBar());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_GT(menu->height(), 0);
    EXPECT_EQ(menu->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(menu->width(), frame.width());
    // The tool bar and the board below it, inside the fixed outer size.
    QToolBar* tools = frame.Tools().GetToolBarCtrl();
    EXPECT_GE(tools->geometry().top(), menu->geometry().bottom() + 1);
    QWidget* view = frame.GetActiveView();
    EXPECT_GE(view->mapTo(&frame, QPoint(0, 0)).y(), tools->geometry().bottom() + 1);
    EXPECT_EQ(frame.frameGeometry().size(), QSize(510, 600));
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

TEST_F(MainFrameX11, AKeyThatWasOnBeforeTheWindowOpenedShowsInItsPane)
{
    // The panes are read once, after the first paint; no change of the key
    // tells them.
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Caps_Lock")});
    struct CapsOffAgain {
        ~CapsOffAgain() { RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Caps_Lock")}); }
    } restore;
    ASSERT_EQ(LockKeyState(LockKey::Caps), std::optional<bool>(true));
    InspectedFrame later;
    Show(later);
    EXPECT_TRUE(IdleUntil([&] { return later.Status().GetPaneText(1) == QLatin1String("CAP"); }))
        << later.Status().GetPaneText(1).toStdString();
    EXPECT_EQ(later.Status().GetPaneText(2), QString());
}

TEST_F(MainFrameX11, PointerMovesOverAnUnchangingBoardSendTheServerNoRequest)
{
    // Over a remote link every request that waits for its answer costs a
    // round trip; while nothing on the screen changes, turns of the event
    // loop (the idle update runs at each) need tell or ask the server
    // nothing.
    View* view = frame.GetActiveView();
    ASSERT_NE(view, nullptr);
    view->setMouseTracking(true);
    PointerSeen seen(view);
    std::vector<QPoint> cells, screen;
    for (int i = 0; i < 20; ++i) {
        cells.emplace_back(20 * (i * 7 % 25) + 10, 20 * (i * 11 % 25) + 10);
        screen.push_back(view->mapToGlobal(cells.back()));
    }
    auto moveTo = [&](int i) {
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                            QString::number(screen[i].x()), QString::number(screen[i].y())});
        return IdleUntil([&] { return seen.at == cells[i]; });
    };
    // Entering a window makes the toolkit ask about the pointer devices, as
    // for any window; and the lock keys are read once after the first paint.
    ASSERT_TRUE(moveTo(0));

    const unsigned int before = RequestNumberNow();
    for (int i = 1; i < int(cells.size()); ++i)
        EXPECT_TRUE(moveTo(i)) << "the view never saw the pointer at cell " << i;
    EXPECT_EQ(RequestNumberNow() - before - 1, 0u) << "requests sent while the pointer moved";
}

} // namespace
