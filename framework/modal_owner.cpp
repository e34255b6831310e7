#include "framework/modal_owner.h"

#include "framework/application.h"
#include "framework/frame_window.h"

#include <QApplication>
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
    if (owner == nullptr || !owner->isVisible() || owner->isMinimized())
        return;
    // What Qt reports as the active window can still be the closed one for a
    // moment when no window manager answers, so decide by the modal stack.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != owner->window())
        return;
    owner->window()->activateWindow();
}

} // namespace fw
