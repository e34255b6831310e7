#include "framework/display_check.h"

#include <QByteArray>

#include <cstring>
#include <memory>

#include <X11/Xlib.h>

namespace fw {

std::optional<QString> WhyNoDisplay(int argc, char** argv)
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    QByteArray display = qgetenv("DISPLAY");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platform = argv[i + 1];
        else if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0)
            display = argv[i + 1];
    }
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return std::nullopt;
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return std::nullopt; // Qt may take Wayland
    if (display.isEmpty())
        return QStringLiteral("cannot show a window: no display (DISPLAY is not set)");
    // The probe stays connected for the process's life: on a server with no
    // other client (a bare X server, no window manager) closing it would
    // reset the server, and the toolkit's own connection right after could
    // be refused during the reset.
    static std::unique_ptr<::Display, int (*)(::Display*)> probe(nullptr, XCloseDisplay);
    static QByteArray probed;
    if (probe == nullptr || probed != display) {
        probe.reset(XOpenDisplay(display.constData()));
        probed = display;
    }
    if (probe == nullptr)
        return QStringLiteral("cannot show a window: cannot open the display %1")
            .arg(QString::fromLocal8Bit(display));
    return std::nullopt;
}

} // namespace fw
