/*
 * Three separate paths turn an outside end of the session into a callback. A caught signal becomes
 * a byte in g_signalPipe, which a socket notifier drains on the event loop; the pipe has to exist
 * before the notifier is made, or nothing is watched. A broken X connection is noticed in the Qt
 * message handler, whose state sits in g_loss while a watch lives. A foreign destroy of the main
 * window is picked out of the native X events.
 */
#include "framework/platform/session_end.h"
#include "framework/platform/x11_application.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <X11/Xlib.h>

namespace fw {

namespace {

// The signals' pipe: the handler writes, the event loop reads.
int g_signalPipe[2] = {-1, -1};
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnEndSignal(int)
{
    // The handler can interrupt code between a failed call and its look at errno, so the write
    // must leave errno as it was.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a signal that has not been handled.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

xcb_connection_t* X11Connection()
{
    auto* x11 = X11Application();
    return x11 != nullptr ? x11->connection() : nullptr;
}

QByteArray X11DisplayName()
{
    auto* x11 = X11Application();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    return display != nullptr ? QByteArray(DisplayString(display)) : qgetenv("DISPLAY");
}

struct LossWatch {
    xcb_connection_t* connection = nullptr;
    QByteArray display;
    std::function<void(const QByteArray&)> onLoss;
    QtMessageHandler previous = nullptr;
    bool lost = false;
};
LossWatch* g_loss = nullptr;

void PassOn(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_loss->previous != nullptr) {
        g_loss->previous(type, context, text);
        return;
    }
    const QString line = qFormatLogMessage(type, context, text);
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

void WatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt says that the connection broke right before it calls exit();
    // asking the connection costs nothing (no request goes out).
    if (xcb_connection_has_error(g_loss->connection) == 0) {
        PassOn(type, context, text);
        return;
    }
    // The flag is set before onLoss runs, so a message logged from inside it cannot start it a
    // second time. A message from another thread is dropped without setting the flag, which leaves
    // the call to the next one from the application's thread.
    if (!g_loss->lost && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        g_loss->lost = true;
        g_loss->onLoss(g_loss->display);
    }
}

class DestroyWatch : public QObject, public QAbstractNativeEventFilter {
public:
    DestroyWatch(std::function<QWidget*()> mainWindow, std::function<void()> onDestroyed)
        : QObject(QCoreApplication::instance())
        , m_mainWindow(std::move(mainWindow))
        , m_onDestroyed(std::move(onDestroyed))
    {
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        // When the toolkit destroys the window itself, it has let go of it
        // before the server's notice comes.
        QWidget* main = m_mainWindow();
        // handle() is checked before winId(), which would otherwise create a platform window just
        // to compare ids.
        QWindow* window = main != nullptr ? main->windowHandle() : nullptr;
        if (window != nullptr && window->handle() != nullptr && window->winId() == destroyed->window)
            m_onDestroyed();
        return false;
    }

private:
    std::function<QWidget*()> m_mainWindow;
    std::function<void()> m_onDestroyed;
};

} // namespace

void CatchEndSignals()
{
    // Non-blocking at both ends: the handler must not hang on a full pipe, and the loops that
    // drain it end when read finds it empty and returns -1.
    if (g_signalPipe[0] >= 0 || ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    for (const int number : kEndSignals) {
        struct sigaction action {};
        if (::sigaction(number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            continue; // nohup, or a job started in the background
        action = {};
        action.sa_handler = OnEndSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(number, &action, nullptr);
    }
}

namespace {

sigset_t EndSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int number : kEndSignals)
        sigaddset(&set, number);
    return set;
}

} // namespace

void HoldEndSignalsAcrossExec()
{
    // Pending signals and the mask outlive exec; the pipe, which must not
    // leak into anything else the program runs, does not.
    const sigset_t set = EndSignalSet();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    if (g_signalPipe[0] < 0)
        return;
    char bytes[16];
    bool caught = false;
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0)
        caught = true;
    // The signal is blocked by now, so raise leaves it pending instead of running the handler.
    // Several caught signals, SIGINT and SIGHUP included, become one SIGTERM.
    if (caught)
        ::raise(SIGTERM); // each of them ends the program the same way
}

void ReleaseEndSignals()
{
    // A pending signal is delivered before sigprocmask returns, so the handler has to be in place
    // by then.
    const sigset_t set = EndSignalSet();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void IgnoreBrokenPipes()
{
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

void StartEndSignalNotifier(std::function<void()> onSignal)
{
    if (g_signalPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onSignal = std::move(onSignal)] {
        char bytes[16];
        // Emptied before the callback: 20 waiting bytes take reads of 16 and 4 and give one
        // onSignal, while a signal that arrives during onSignal writes a new byte and wakes the
        // notifier again.
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        onSignal();
    });
}

DisplayLossWatch::DisplayLossWatch(std::function<void(const QByteArray& display)> onLoss)
{
    xcb_connection_t* connection = X11Connection();
    // A second watch made while one lives stays inert: m_watching remains false, and its
    // destructor leaves the first one's state alone.
    if (connection == nullptr || g_loss != nullptr)
        return;
    g_loss = new LossWatch;
    g_loss->connection = connection;
    g_loss->display = X11DisplayName();
    g_loss->onLoss = std::move(onLoss);
    g_loss->previous = qInstallMessageHandler(WatchMessages);
    m_watching = true;
}

DisplayLossWatch::~DisplayLossWatch()
{
    if (!m_watching)
        return;
    // WatchMessages reads g_loss unchecked, so the handler is taken out before g_loss goes.
    qInstallMessageHandler(g_loss->previous);
    delete g_loss;
    g_loss = nullptr;
}

void WatchMainWindowDestroyed(std::function<QWidget*()> mainWindow, std::function<void()> onDestroyed)
{
    if (X11Connection() == nullptr)
        return;
    auto* watch = new DestroyWatch(std::move(mainWindow), std::move(onDestroyed));
    QCoreApplication::instance()->installNativeEventFilter(watch);
}

} // namespace fw
