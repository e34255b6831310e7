#pragma once

// Whether the toolkit will find a display. Qt aborts the process when its
// window-system plugin cannot start; for the usual X11 case the framework
// finds out first, so that the user reads one line and the exit status
// says failure rather than a crash.

#include <QString>

#include <optional>

namespace fw {

// Why no window can be shown, or nothing when the display answers (or a
// platform other than X11 was asked for, which Qt checks itself). `argv`
// may carry Qt's own -platform and -display options.
std::optional<QString> WhyNoDisplay(int argc, char** argv);

} // namespace fw
