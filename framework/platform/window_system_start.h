#pragma once

// Which window system the toolkit starts on, and whether it will find a
// display.
//
// Where the user named no platform (Qt's -platform option, or
// QT_QPA_PLATFORM), the program runs on X11 whenever an X display is there,
// also inside a Wayland session, where that is XWayland: there the window
// keeps its fixed outer size and exact pixels and the lock keys can be
// read, none of which a Wayland client can have. With only Wayland there,
// the toolkit's own choice stands and the program is a native Wayland
// client (its lock-key panes stay blank). A platform the user named always
// wins.
//
// Qt aborts the process when its window-system plugin cannot start; the
// framework steps in, so that the user reads one line and the exit status
// says failure rather than a crash. It does so
// without asking the X server anything before the toolkit connects: over a
// remote link every round trip, a connection's set-up included, holds the
// first window up.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace fw {

// How the toolkit is to start, read once from the program's arguments (Qt's
// own -platform and -display options among them) and its environment,
// without asking any server but where Wayland is there too: `xAnswers` is
// then asked whether the X display answers, so that a stale DISPLAY in a
// Wayland session does not stop a start that Wayland can serve.
struct WindowSystemChoice {
    // The platform to ask the toolkit for: "xcb" as above, or empty to
    // leave the choice as it is.
    QByteArray request;
    // No window can be shown (X11 is to be used and no X display is named,
    // or -platform names no platform): why.
    std::optional<QString> failure;
    // The X display the toolkit is to open, empty when it is not to use
    // X11 (another platform was asked for, which Qt checks itself, or
    // Wayland may serve).
    QByteArray xDisplay;
    // The platform asked for, the user's or the request, empty for the
    // toolkit's own choice.
    QByteArray platform;
};
WindowSystemChoice ChooseWindowSystem(const QStringList& args, const QProcessEnvironment& env,
                    const std::function<bool(const QByteArray& display)>& xAnswers);

// Whether the X display of that name accepts a connection. The connection
// stays open for the process's life (see the definition).
bool XDisplayAnswers(const QByteArray& display);

// Why no window can be shown on the X display `display` that the toolkit
// could not open.
QString CannotOpen(const QByteArray& display);
// Why no window can be shown when the window system `platform` (empty:
// the toolkit's own choice) did not start.
QString CannotStart(const QByteArray& platform);

// While it lives, the toolkit's start is watched: should its window system
// fail to start (Qt then reports a fatal error and aborts), the process
// ends at once with one line on stderr and EXIT_FAILURE, and nothing of
// what Qt said. The line is `cannotOpen` when the X display `xDisplay`
// does not answer, `cannotStart` for any other failure. What Qt says
// meanwhile is held back and passed on when the watch ends.
//
// An X display that does answer once the start has failed was resetting
// (a bare server resets when its last client leaves, and drops a client
// that connects meanwhile): the program then starts again from `argv` (the
// arguments main had), at most twice, holding a connection to the display
// until the toolkit has its own, so that the server cannot reset again; the
// launcher's startup id (DESKTOP_STARTUP_ID) goes along, whether or not Qt
// had taken it already.
class StartGuard {
public:
    StartGuard(const QByteArray& xDisplay, const QString& cannotOpen, const QString& cannotStart,
               char** argv);
    ~StartGuard();
    StartGuard(const StartGuard&) = delete;
    StartGuard& operator=(const StartGuard&) = delete;
};

} // namespace fw
