#pragma once

// Whether the window system can be reached before the toolkit starts: Qt's
// X11 platform aborts the process (with a core dump and several lines of
// advice) when it cannot connect to the X server, so the connection is
// tried first, and only where Qt would use X11.

#include <QString>

namespace fw {

// Empty when the toolkit may start; else one sentence saying why not.
QString WhyNoDisplay(int argc, char** argv);

} // namespace fw
