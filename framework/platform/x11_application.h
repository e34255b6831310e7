#pragma once

// The toolkit's X11 side, where the program runs on X11: null before the
// application object exists and on any other platform. The offscreen
// platform answers with an interface whose display and connection are
// null, so callers check what they take from it.

#include <QGuiApplication>

namespace fw {

inline QNativeInterface::QX11Application* X11Application()
{
    return qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

} // namespace fw
