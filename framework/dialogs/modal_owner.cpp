#include "framework/dialogs/modal_owner.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace fw {

namespace {

// Set during static initialisation too (the application object is a
// global): a constant-initialised pointer is there before any constructor.
constinit const ModalHost* g_pHost = nullptr;

} // namespace

void SetModalHost(const ModalHost* host)
{
    g_pHost = host;
}

void ClearModalHost(const ModalHost* host)
{
    if (g_pHost == host)
        g_pHost = nullptr;
}

const ModalHost* GetModalHost()
{
    return g_pHost;
}

QWidget* DefaultModalOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return g_pHost != nullptr ? g_pHost->ModalOwner() : nullptr;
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
