#include "framework/modal_owner.h"

#include "framework/application.h"
#include "framework/frame_window.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace fw {

QWidget* DefaultModalOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (Application* app = GetApp(); app != nullptr && app->MainWindow() != nullptr)
        return app->MainWindow();
    return nullptr;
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
        owner->window()->activateWindow();
    });
}

} // namespace fw
