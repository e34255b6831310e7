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
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// X11 headers come after Qt's: they define macros that clash with Qt names.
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

class MainFrameX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(X11(), nullptr) << "no X server: ctest runs these tests under tests/e2e/xserver.py "
                                     "with QT_QPA_PLATFORM=xcb";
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

} // namespace
