#include "framework/display_check.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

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

DisplayOutlook LookAtDisplay(int argc, char** argv)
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
        return {};
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {}; // Qt may take Wayland
    if (display.isEmpty())
        return {QStringLiteral("cannot show a window: no display (DISPLAY is not set)"), {}};
    return {std::nullopt, display};
}

QString CannotOpen(const QByteArray& display)
{
    return QStringLiteral("cannot show a window: cannot open the display %1").arg(QString::fromLocal8Bit(display));
}

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category, file, function;
    int line;
    QString text;
};

// The one watch there can be: the toolkit starts once a process.
struct Watch {
    QByteArray display;
    QByteArray complaint; // with its line end
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
};
Watch* g_watch = nullptr;

void PassOn(const std::vector<HeldMessage>& held)
{
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                         m.function.isNull() ? nullptr : m.function.constData(),
                                         m.category.isNull() ? nullptr : m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Only now is the display asked, once, whether it answers at all.
        if (!XDisplayAnswers(g_watch->display)) {
            std::fputs(g_watch->complaint.constData(), stderr);
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE); // Qt is half started: nothing may run now
        }
        // Some other failure: Qt's own report and end.
        qInstallMessageHandler(g_watch->previous);
        PassOn(g_watch->held);
        qt_message_output(type, context, text);
        return;
    }
    g_watch->held.push_back({type, context.category, context.file, context.function, context.line, text});
}

} // namespace

XStartWatch::XStartWatch(const QByteArray& display, const QString& complaint)
{
    g_watch = new Watch;
    g_watch->display = display;
    g_watch->complaint = (complaint + QLatin1Char('\n')).toLocal8Bit();
    g_watch->previous = qInstallMessageHandler(Hold);
}

XStartWatch::~XStartWatch()
{
    qInstallMessageHandler(g_watch->previous);
    const std::unique_ptr<Watch> watch(g_watch);
    g_watch = nullptr;
    PassOn(watch->held);
}

} // namespace fw
