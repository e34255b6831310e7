// The main frame on a real X server without a window manager: its outer
// geometry and size hints as the server sees them, its menu bar staying in
// the window where the session offers a global menu, the lock-key panes
// following the server's keyboard indicators, the quiet between events, and
// the keyboard taken by the main window itself, where no window manager
// gives it.

#include "tests/app/inspected_frame.h"
#include "tests/support/modal.h"
#include "tests/support/trimmable_module.h"
#include "tests/x11/reply_waits.h"

#include "app/corvastin_app.h"
#include "app/corvastin_doc.h"
#include "framework/core/constants.h"
#include "framework/docview/doc_template.h"
#include "framework/docview/document.h"
#include "framework/platform/lock_keys.h"
#include "res/program_resources.h"
#include "res/resource.h"
#include "view/corvastin_view.h"

#include <QDBusConnection>
#include <QApplication>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <vector>

#include <xcb/xcb.h>

// X11 headers come after Qt's: they define macros that clash with Qt names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Bool
#undef None
#undef Status
#undef KeyPress
#undef KeyRelease

namespace {

using namespace fw;

// The X connection the program uses: what the tests ask and send goes
// through the same server, in order with the program's own requests.
Display* X11()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

// The server's own word on a lock key's indicator, asked now.
std::optional<bool> LockKeyState(LockKey key)
{
    const char* const names[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
    const Atom name = XInternAtom(X11(), names[int(key)], /*only_if_exists=*/1);
    int on = 0;
    if (name == 0 || !XkbGetNamedIndicator(X11(), name, nullptr, &on, nullptr, nullptr))
        return std::nullopt;
    return on != 0;
}

// A key pressed and released on the server's keyboard, as a user does.
void TapKey(KeySym key)
{
    const KeyCode code = XKeysymToKeycode(X11(), key);
    ASSERT_NE(code, 0) << "no key for keysym " << key;
    XTestFakeKeyEvent(X11(), code, 1, 0);
    XTestFakeKeyEvent(X11(), code, 0, 0);
    XSync(X11(), 0);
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

// The session offers a global menu, as Plasma and Unity do: a registrar
// owns its well-known name on the session bus. Qt looks for it once, when
// the process makes its first menu bar, so the name is taken before any
// test runs, on a connection of its own as if in a process of its own; it
// need not answer, only hold the name.
class GlobalMenuSession : public ::testing::Environment {
public:
    void SetUp() override
    {
        QDBusConnection registrar = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                  QStringLiteral("registrar"));
        registered = registrar.registerService(QStringLiteral("com.canonical.AppMenu.Registrar"));
    }
    static inline bool registered = false;
};
const ::testing::Environment* const globalMenuSession =
    ::testing::AddGlobalTestEnvironment(new GlobalMenuSession);

class MainFrameX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(X11(), nullptr) << "no X server: ctest runs these tests under tests/harness/xserver.py "
                                     "with QT_QPA_PLATFORM=xcb";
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
    const ::Window window = frame.winId();
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    ASSERT_NE(XGetGeometry(X11(), window, &root, &x, &y, &width, &height, &border, &depth), 0);
    EXPECT_EQ(width, 510u);
    EXPECT_EQ(height, 600u);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(X11(), window, &hints, &supplied), 0);
    ASSERT_TRUE(hints.flags & PMinSize);
    ASSERT_TRUE(hints.flags & PMaxSize);
    EXPECT_EQ(QSize(hints.min_width, hints.min_height), QSize(510, 600));
    EXPECT_EQ(QSize(hints.max_width, hints.max_height), QSize(510, 600));
}

TEST_F(MainFrameX11, MenuBarStaysInTheWindowWhereTheSessionOffersAGlobalMenu)
{
    // Without the registrar this test would prove nothing: ctest gives the
    // binary a private session bus (xserver.py --bus).
    ASSERT_TRUE(GlobalMenuSession::registered) << "no session bus to take the registrar's name on";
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
    // Xvfb's keymap does not lock Scroll Lock until it is given a modifier
    // (what `xmodmap -e "add mod3 = Scroll_Lock"` does).
    XModifierKeymap* modifiers = XGetModifierMapping(X11());
    modifiers = XInsertModifiermapEntry(modifiers, XKeysymToKeycode(X11(), XK_Scroll_Lock), Mod3MapIndex);
    ASSERT_EQ(XSetModifierMapping(X11(), modifiers), MappingSuccess);
    XFreeModifiermap(modifiers);
    struct Pane {
        const char* name;
        KeySym key;
        int index;
        const char* text;
        LockKey lock;
    } panes[] = {
        {"Caps_Lock", XK_Caps_Lock, 1, "CAP", LockKey::Caps},
        {"Num_Lock", XK_Num_Lock, 2, "NUM", LockKey::Num},
        {"Scroll_Lock", XK_Scroll_Lock, 3, "SCRL", LockKey::Scroll},
    };
    StatusBar& status = frame.Status();
    for (const Pane& pane : panes) {
        SCOPED_TRACE(pane.name);
        // A fresh server: every key starts off, and its pane blank.
        ASSERT_EQ(LockKeyState(pane.lock), std::optional<bool>(false));
        EXPECT_TRUE(IdleUntil([&] { return status.GetPaneText(pane.index).isEmpty(); }));

        TapKey(pane.key);
        EXPECT_EQ(LockKeyState(pane.lock), std::optional<bool>(true));
        EXPECT_TRUE(IdleUntil([&] { return status.GetPaneText(pane.index) == QLatin1String(pane.text); }))
            << status.GetPaneText(pane.index).toStdString();
        // The other panes stay as their keys are.
        for (const Pane& other : panes) {
            if (&other != &pane) {
                EXPECT_EQ(status.GetPaneText(other.index).isEmpty(), !LockKeyState(other.lock).value_or(false));
            }
        }

        TapKey(pane.key);
        EXPECT_TRUE(IdleUntil([&] { return status.GetPaneText(pane.index).isEmpty(); }));
    }
}

TEST_F(MainFrameX11, AKeyThatWasOnBeforeTheWindowOpenedShowsInItsPane)
{
    // The panes are read once, after the first paint; no change of the key
    // tells them.
    TapKey(XK_Caps_Lock);
    struct CapsOffAgain {
        ~CapsOffAgain() { TapKey(XK_Caps_Lock); }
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
    // The test's own requests go on another connection, so that they do
    // not count.
    Display* hand = XOpenDisplay(nullptr);
    ASSERT_NE(hand, nullptr);
    auto moveTo = [&](int i) {
        XTestFakeMotionEvent(hand, -1, screen[i].x(), screen[i].y(), 0);
        XSync(hand, 0);
        return IdleUntil([&] { return seen.at == cells[i]; });
    };
    // Entering a window makes the toolkit ask about the pointer devices, as
    // for any window; and the lock keys are read once after the first paint.
    ASSERT_TRUE(moveTo(0));

    const unsigned int before = RequestNumberNow();
    for (int i = 1; i < int(cells.size()); ++i)
        EXPECT_TRUE(moveTo(i)) << "the view never saw the pointer at cell " << i;
    EXPECT_EQ(RequestNumberNow() - before - 1, 0u) << "requests sent while the pointer moved";
    XCloseDisplay(hand);
}

// The program's main window as its document template makes it, with the
// program's application object, which makes it the main window (and so the
// owner of the dialogs), as in the program; active once it has come up.
class MainWindowX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetApp(), &theApp);
        ASSERT_NE(docTemplate.OpenDocumentFile(QString()), nullptr);
        frame = docTemplate.GetFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(theApp.MainWindow(), frame);
    }
    void TearDown() override { docTemplate.CloseAllDocuments(); }

    test::TrimmableModule resources{ProgramResources()};
    DocTemplate docTemplate{IDR_MAINFRAME, &CCorvastinDoc::classCCorvastinDoc, &CMainFrame::classCMainFrame,
                            &CCorvastinView::classCCorvastinView};
    FrameWindow* frame = nullptr;
};

TEST_F(MainWindowX11, TakesTheKeyboardByItselfOnceShown)
{
    // Without a window manager nobody else gives a new window the focus,
    // and without it the accelerators do nothing.
    EXPECT_TRUE(IdleUntil([&] { return QApplication::activeWindow() == frame; }));
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(X11(), &focus, &revert);
    EXPECT_EQ(focus, frame->winId());
}

TEST_F(MainWindowX11, AClickAfterANewGameWaitsForNoAnswerFromTheServer)
{
    // Over a remote link each answer the program waits for holds a click's
    // block up by a round trip. The new game's dialog must leave nothing
    // behind that makes a click ask the server anything: none of the main
    // window's bars or its board becomes a window of its own in the server
    // (a click on one makes the toolkit set the input focus and read it
    // back), in the first game or any later one.
    ASSERT_TRUE(IdleUntil([&] { return QApplication::activeWindow() == frame; }));
    auto* view = dynamic_cast<CCorvastinView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();

    // The test's own hands on a connection of their own, which does not
    // count.
    Display* hand = XOpenDisplay(nullptr);
    ASSERT_NE(hand, nullptr);
    auto tap = [&](std::initializer_list<KeySym> keys) {
        for (KeySym key : keys)
            XTestFakeKeyEvent(hand, XKeysymToKeycode(hand, key), 1, 0);
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
            XTestFakeKeyEvent(hand, XKeysymToKeycode(hand, *key), 0, 0);
        XSync(hand, 0);
    };
    for (int game = 0; game < 10; ++game) {
        SCOPED_TRACE(testing::Message() << "game " << game + 1);
        // Ctrl+N, and the setup dialog closed with Esc.
        bool asked = false;
        test::OnNextModal([&](QWidget* dialog) {
            asked = true;
            // The server sends a key to the window that holds the keyboard:
            // on a busy machine the dialog is shown a while before it does.
            EXPECT_TRUE(IdleUntil([&] {
                Window focus = 0;
                int revert = 0;
                XGetInputFocus(hand, &focus, &revert);
                return focus == dialog->window()->winId();
            }));
            tap({XK_Escape});
        });
        tap({XK_Control_L, XK_n});
        ASSERT_TRUE(IdleUntil([&] { return asked && QApplication::activeModalWidget() == nullptr; }));
        for (QWidget* child : frame->findChildren<QWidget*>()) {
            if (!child->isWindow()) {
                EXPECT_EQ(child->internalWinId(), 0u) << child->metaObject()->className();
            }
        }

        // The pointer comes onto an empty cell of the bottom row first:
        // entering a window makes the toolkit ask about the pointer
        // devices, as for any window.
        const QPoint cell(20 * game + 10, 20 * 24 + 10);
        const QPoint at = view->mapToGlobal(cell);
        XTestFakeMotionEvent(hand, -1, at.x(), at.y(), 0);
        XSync(hand, 0);
        ASSERT_TRUE(IdleUntil([&] { return view->underMouse(); }));
        // And whatever the toolkit still has to say after the dialog (the
        // pointer's entering the main window again, say) said before the
        // press: the wire quiet for a while.
        ASSERT_TRUE(IdleUntil([] {
            const unsigned before = RequestNumberNow();
            QTest::qWait(50);
            return RequestNumberNow() - before == 1;
        }));

        x11test::CountRepliesOn(x11->connection());
        XTestFakeButtonEvent(hand, 1, 1, 0);
        XTestFakeButtonEvent(hand, 1, 0, 0);
        XSync(hand, 0);
        EXPECT_TRUE(IdleUntil([&] { return view->m_board[game][24] != CELL_EMPTY; }))
            << "the click set no block";
        QTest::qWait(100); // whatever the press and release still bring
        EXPECT_EQ(x11test::RepliesWaitedFor(), 0) << "answers waited for from the press on";
        x11test::CountRepliesOn(nullptr);
    }
    XCloseDisplay(hand);
}

} // namespace
