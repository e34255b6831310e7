/*
 * Reads the frame from the platform window behind a QWindow, giving zero margins when there is
 * none.
 */
#include "framework/platform/native_frame.h"

#include <QWindow>
#include <qpa/qplatformwindow.h>

namespace fw {

QMargins NativeFrameMargins(const QWindow* window)
{
    const QPlatformWindow* platform = window != nullptr ? window->handle() : nullptr;
    return platform != nullptr ? platform->frameMargins() : QMargins();
}

} // namespace fw
