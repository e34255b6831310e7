#pragma once

// How a running program learns that its session is over without its main
// window being closed: the user's session or terminal ends it by a signal,
// the display goes away, or another client destroys the main window. The
// application decides what to do; these only tell it, on the user-interface
// thread.
//
// Signals: SIGTERM (a desktop's logout), SIGINT (Ctrl+C in a terminal) and
// SIGHUP (the terminal closed). Their handler only writes to a pipe that the
// event loop watches, so nothing runs inside the handler itself. A signal
// the process was started with ignored (nohup, a background job) stays
// ignored.
//
// The display: Qt ends the process by exit() once its X connection has
// broken (the server gone, or the client killed by xkill), after saying so.
// exit() would run the static destructors while Qt is half gone, and the
// application object's destructor would then destroy widgets. What Qt says
// first is the moment the program takes over: from then on nothing of Qt
// may run, only what needs no display, and the process must end by _exit.
//
// A connection can also break only in the direction the program writes (a
// link cut on the way to the server): the program learns of it by its next
// write, which raises SIGPIPE, whose default ends the process at once and
// without a word. With SIGPIPE ignored the write fails instead, libxcb
// marks the connection broken, and Qt says so as above.

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace fw {

// Catches the three signals from now on; `onSignal` runs from the event
// loop after a signal, once StartEndSignalNotifier has been called.
// Call once, before the toolkit starts, so that a signal during the start
// is held until the loop runs.
void CatchEndSignals();
// Before the program starts again in its own process (exec): the three
// signals are held back, and one that was caught and not yet served is
// raised again, so that the program that results serves it once it calls
// ReleaseEndSignals (after CatchEndSignals).
void HoldEndSignalsAcrossExec();
void ReleaseEndSignals();

// Needs the QApplication.
void StartEndSignalNotifier(std::function<void()> onSignal);

// A write to a closed connection fails from now on instead of ending the
// process by SIGPIPE. Call before the toolkit connects.
void IgnoreBrokenPipes();

// While it lives, and once the toolkit's X connection has broken,
// `onLoss` runs (on the first message Qt gives about it, in the
// user-interface thread) with the name of the display; it must end the
// process. Qt's own messages after the loss are dropped: the program says
// it on its own line. Does nothing on a platform other than X11. Make it
// after the QApplication, and let it go before.
class DisplayLossWatch {
public:
    explicit DisplayLossWatch(std::function<void(const QByteArray& display)> onLoss);
    ~DisplayLossWatch();
    DisplayLossWatch(const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;

private:
    bool m_watching = false;
};

// `onDestroyed` runs when the X window of the widget `mainWindow()` names
// is destroyed by another client while the toolkit still has it. Does
// nothing on a platform other than X11.
void WatchMainWindowDestroyed(std::function<QWidget*()> mainWindow,
                              std::function<void()> onDestroyed);

} // namespace fw
