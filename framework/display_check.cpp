#include "framework/display_check.h"

#include <QByteArray>

#include <cstring>

// X11 headers come after Qt's: they define macros that clash with Qt names.
#include <X11/Xlib.h>

namespace fw {

namespace {

// The platform Qt will take: a -platform argument, else QT_QPA_PLATFORM,
// else Wayland in a Wayland session, else X11 (Qt's default here).
QByteArray ChosenPlatform(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QByteArray(argv[i + 1]);
    }
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!chosen.isEmpty())
        return chosen;
    if (qgetenv("XDG_SESSION_TYPE") == "wayland" && !qgetenv("WAYLAND_DISPLAY").isEmpty())
        return "wayland";
    return "xcb";
}

} // namespace

QString WhyNoDisplay(int argc, char** argv)
{
    // "xcb" or a list of platforms to try, X11 first.
    if (!ChosenPlatform(argc, argv).startsWith("xcb"))
        return {};
    const QByteArray name = qgetenv("DISPLAY");
    if (name.isEmpty())
        return QStringLiteral("no X display to show the window on (DISPLAY is not set)");
    Display* display = XOpenDisplay(name.constData());
    if (display == nullptr)
        return QStringLiteral("cannot connect to the X display \"%1\"").arg(QString::fromLocal8Bit(name));
    XCloseDisplay(display);
    return {};
}

} // namespace fw
