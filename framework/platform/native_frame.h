#pragma once

// The window manager's frame around a window, in device pixels.
//
// QWindow::frameMargins() gives the frame in logical pixels, each side
// rounded on its own: at a scale factor other than 1 a frame of 21 device
// pixels reads as 10 or 11 logical ones, and a window sized from it misses
// its outer size by a pixel or two.

#include <QMargins>

class QWindow;

namespace fw {

// The frame as the platform reports it; 0s before the window is mapped or
// without a manager.
QMargins NativeFrameMargins(const QWindow* window);

} // namespace fw
