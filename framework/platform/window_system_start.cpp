#include "framework/platform/window_system_start.h"

#include "framework/platform/session_end.h"

#include <QtGlobal>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

WindowSystemChoice ChooseWindowSystem(const QStringList& args, const QProcessEnvironment& env,
                    const std::function<bool(const QByteArray& display)>& xAnswers)
{
    QByteArray named = env.value(QStringLiteral("QT_QPA_PLATFORM")).toLocal8Bit();
    bool userNamed = !named.isEmpty();
    QByteArray display = env.value(QStringLiteral("DISPLAY")).toLocal8Bit();
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (IsOption(args[i], "-platform")) {
            if (i + 1 == args.size())
                return {{}, QStringLiteral("cannot show a window: -platform names no platform"), {}, {}};
            named = args[++i].toLocal8Bit();
            userNamed = true;
        } else if (IsOption(args[i], "-display") && i + 1 < args.size()) {
            display = args[++i].toLocal8Bit();
        }
    }
    const bool wayland = !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();

    WindowSystemChoice plan;
    if (!userNamed && !display.isEmpty() && (!wayland || xAnswers(display)))
        plan.request = QByteArrayLiteral("xcb");
    plan.platform = userNamed ? named : plan.request;
    if (userNamed && !plan.platform.startsWith("xcb"))
        return plan; // another platform, which Qt checks itself
    if (plan.platform.isEmpty() && wayland)
        return plan; // Qt may take Wayland
    if (display.isEmpty())
        plan.failure = QStringLiteral("cannot show a window: no display (DISPLAY is not set)");
    else
        plan.xDisplay = display;
    return plan;
}

namespace {

using XConnection = std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)>;

XConnection& HeldXConnection()
{
    static XConnection probe(nullptr, xcb_disconnect);
    return probe;
}

} // namespace

bool XDisplayAnswers(const QByteArray& display)
{
    // The probe stays connected for the process's life: on a server with no
    // other client (a bare X server, no window manager) closing it would
    // reset the server, and the toolkit's own connection right after could
    // be refused during the reset. A bare XCB connection costs one round
    // trip (Xlib's would add a few more for its extensions), which counts
    // on a remote display.
    XConnection& probe = HeldXConnection();
    static QByteArray probed;
    if (probe == nullptr || probed != display) {
        probe.reset(xcb_connect(display.constData(), nullptr));
        probed = display;
    }
    // A failed connect still returns an object, in an error state.
    return xcb_connection_has_error(probe.get()) == 0;
}

QString CannotOpen(const QByteArray& display)
{
    return QStringLiteral("cannot show a window: cannot open the display %1").arg(QString::fromLocal8Bit(display));
}

QString CannotStart(const QByteArray& platform)
{
    if (platform.isEmpty())
        return QStringLiteral("cannot show a window: no window system could be started");
    return QStringLiteral("cannot show a window: the window system \"%1\" could not be started")
        .arg(QString::fromLocal8Bit(platform));
}

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category, file, function;
    int line;
    QString text;
};

// The variable that tells a start made again by the watch: how many were
// made, and the descriptor of the connection held open meanwhile.
constexpr char kStartAgain[] = "CORVASTIN_START_AGAIN";
constexpr int kMostStartsAgain = 2;
// A launcher's startup notification: Qt takes the id out of the
// environment once it has connected, and a start made again without it
// would leave the launcher showing the program as starting until it gives
// up.
constexpr char kStartupId[] = "DESKTOP_STARTUP_ID";

// The one watch there can be: the toolkit starts once a process.
struct Watch {
    QByteArray display;
    QByteArray cannotOpen, cannotStart; // with their line ends
    char** argv = nullptr;
    int startsAgain = 0;
    int heldConnection = -1;
    QByteArray startupId; // null when the launcher gave none
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
};
Watch* g_watch = nullptr;

void PassOnHeld(const std::vector<HeldMessage>& held)
{
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                         m.function.isNull() ? nullptr : m.function.constData(),
                                         m.category.isNull() ? nullptr : m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

// A count of starts made again, as the variable gives it: digits only,
// within bounds; -1 for anything else.
int Count(const QByteArray& text, int most)
{
    if (text.isEmpty() || text.size() > 9)
        return -1;
    for (const char c : text)
        if (c < '0' || c > '9')
            return -1;
    const int value = text.toInt();
    return value <= most ? value : -1;
}

// The variable as the watch of an earlier start set it, or nothing: a
// value from anywhere else may neither start the program more often nor
// name a descriptor that is not a held connection (a standard one, say).
void ReadStartAgain(const char* again)
{
    const QList<QByteArray> parts = QByteArray(again).split(':');
    const int starts = parts.size() == 2 ? Count(parts[0], kMostStartsAgain) : -1;
    if (starts < 1)
        return;
    g_watch->startsAgain = starts;
    const int held = Count(parts[1], INT_MAX - 1);
    struct stat status {};
    if (held > STDERR_FILENO && ::fstat(held, &status) == 0 && S_ISSOCK(status.st_mode))
        g_watch->heldConnection = held;
}

[[noreturn]] void EndWithLine(const QByteArray& line)
{
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE); // Qt is half started: nothing may run now
}

// Starts the program again in this process; returns only when it cannot.
void StartAgain()
{
    if (g_watch->argv == nullptr || g_watch->startsAgain >= kMostStartsAgain)
        return;
    // The probe that just answered keeps the server from resetting until
    // the new start has its own connection.
    int held = g_watch->heldConnection;
    if (held < 0 && HeldXConnection() != nullptr) {
        held = xcb_get_file_descriptor(HeldXConnection().get());
        ::fcntl(held, F_SETFD, 0);
    }
    const QByteArray value = QByteArray::number(g_watch->startsAgain + 1) + ':' + QByteArray::number(held);
    ::setenv(kStartAgain, value.constData(), 1);
    if (!g_watch->startupId.isNull())
        ::setenv(kStartupId, g_watch->startupId.constData(), 1);
    HoldEndSignalsAcrossExec();
    ::execv("/proc/self/exe", g_watch->argv);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        g_watch->held.push_back({type, context.category, context.file, context.function, context.line, text});
        return;
    }
    if (!g_watch->display.isEmpty()) {
        // Only now is the display asked, once, whether it answers at all.
        if (!XDisplayAnswers(g_watch->display))
            EndWithLine(g_watch->cannotOpen);
        StartAgain();
    }
    EndWithLine(g_watch->cannotStart);
}

} // namespace

StartGuard::StartGuard(const QByteArray& xDisplay, const QString& cannotOpen, const QString& cannotStart,
                       char** argv)
{
    g_watch = new Watch;
    g_watch->display = xDisplay;
    g_watch->cannotOpen = (cannotOpen + QLatin1Char('\n')).toLocal8Bit();
    g_watch->cannotStart = (cannotStart + QLatin1Char('\n')).toLocal8Bit();
    g_watch->argv = argv;
    if (const char* startupId = std::getenv(kStartupId))
        g_watch->startupId = startupId;
    if (const char* again = std::getenv(kStartAgain)) {
        ReadStartAgain(again);
        ::unsetenv(kStartAgain);
        // A signal that came before the start made again is served now.
        if (g_watch->startsAgain > 0)
            ReleaseEndSignals();
    }
    g_watch->previous = qInstallMessageHandler(HoldMessage);
}

StartGuard::~StartGuard()
{
    qInstallMessageHandler(g_watch->previous);
    const std::unique_ptr<Watch> watch(g_watch);
    g_watch = nullptr;
    // The toolkit has its own connection now.
    if (watch->heldConnection >= 0)
        ::close(watch->heldConnection);
    PassOnHeld(watch->held);
}

} // namespace fw
