#include "framework/display_check.h"

#include <memory>

#include <xcb/xcb.h>

namespace fw {

namespace {

// Qt takes its options with one dash or two.
bool IsOption(const QString& arg, const char* name)
{
    const QString bare = arg.startsWith(QLatin1String("--")) ? arg.mid(1) : arg;
    return bare == QLatin1String(name);
}

} // namespace

QByteArray PlatformToRequest(const QStringList& args, const QProcessEnvironment& env,
                             const std::function<bool(const QByteArray& display)>& xAnswers)
{
    QByteArray display = env.value(QStringLiteral("DISPLAY")).toLocal8Bit();
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (IsOption(args[i], "-platform"))
            return {};
        if (IsOption(args[i], "-display"))
            display = args[i + 1].toLocal8Bit();
    }
    if (!env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty() || display.isEmpty())
        return {};
    const bool wayland = !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    if (wayland && !xAnswers(display))
        return {};
    return QByteArrayLiteral("xcb");
}

bool XDisplayAnswers(const QByteArray& display)
{
    // The probe stays connected for the process's life: on a server with no
    // other client (a bare X server, no window manager) closing it would
    // reset the server, and the toolkit's own connection right after could
    // be refused during the reset. A bare XCB connection costs one round
    // trip (Xlib's would add a few more for its extensions), which counts
    // on a remote display.
    static std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> probe(nullptr, xcb_disconnect);
    static QByteArray probed;
    if (probe == nullptr || probed != display) {
        probe.reset(xcb_connect(display.constData(), nullptr));
        probed = display;
    }
    // A failed connect still returns an object, in an error state.
    return xcb_connection_has_error(probe.get()) == 0;
}

std::optional<QString> WhyNoDisplay(int argc, char** argv)
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    QByteArray display = qgetenv("DISPLAY");
    for (int i = 1; i + 1 < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (IsOption(arg, "-platform"))
            platform = argv[i + 1];
        else if (IsOption(arg, "-display"))
            display = argv[i + 1];
    }
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return std::nullopt;
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return std::nullopt; // Qt may take Wayland
    if (display.isEmpty())
        return QStringLiteral("cannot show a window: no display (DISPLAY is not set)");
    if (!XDisplayAnswers(display))
        return QStringLiteral("cannot show a window: cannot open the display %1")
            .arg(QString::fromLocal8Bit(display));
    return std::nullopt;
}

} // namespace fw
