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
// Qt aborts the process when its window-system plugin cannot start; for
// the usual X11 case the framework finds out first, so that the user reads
// one line and the exit status says failure rather than a crash.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace fw {

// The platform to ask the toolkit for: "xcb" as above, or empty to leave
// the choice as it is. `args` are the program's arguments (Qt's own options
// among them, -display included); `xAnswers` is asked whether an X display
// answers only where Wayland is there too, so that a stale DISPLAY in a
// Wayland session does not stop a start that Wayland can serve.
QByteArray PlatformToRequest(const QStringList& args, const QProcessEnvironment& env,
                             const std::function<bool(const QByteArray& display)>& xAnswers);

// Whether the X display of that name accepts a connection. The connection
// stays open for the process's life (see the definition).
bool XDisplayAnswers(const QByteArray& display);

// Why no window can be shown, or nothing when the display answers (or a
// platform other than X11 was asked for, which Qt checks itself). `argv`
// may carry Qt's own -platform and -display options.
std::optional<QString> WhyNoDisplay(int argc, char** argv);

} // namespace fw
