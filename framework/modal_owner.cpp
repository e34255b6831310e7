#include "framework/modal_owner.h"

#include "framework/application.h"
#include "framework/frame_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

namespace fw {

QWidget* DefaultModalOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (Application* app = GetApp(); app != nullptr && app->MainWindow() != nullptr)
        return app->MainWindow();
    return nullptr;
}

void GiveKeyboardTo(QWidget* window)
{
    // On X11 the toolkit's own activation waits for the server's answer
    // before it returns, a round trip that over a remote link holds up
    // whatever the user does next. Setting the input focus needs no answer;
    // the toolkit takes the new focus from the server's focus event, as it
    // does for any other.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr && window->isWindow() && window->isVisible()) {
        xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window->winId()),
                            XCB_CURRENT_TIME);
        xcb_flush(x11->connection());
        return;
    }
    window->activateWindow();
}

void ReturnKeyboardTo(QWidget* owner)
{
    if (owner == nullptr)
        return;
    // On the event loop's next turn: the handler that ran the closed window
    // may open another at once (the next game's dialog after the box), and a
    // keyboard given back meanwhile would only be taken again, the toolkit
    // then moving it on to the new modal window with a round trip.
    QTimer::singleShot(0, owner, [owner] {
        if (!owner->isVisible() || owner->isMinimized())
            return;
        // What Qt reports as the active window can still be the closed one
        // for a moment when no window manager answers, so decide by the
        // modal stack.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != owner->window())
            return;
        GiveKeyboardTo(owner->window());
    });
}

} // namespace fw
