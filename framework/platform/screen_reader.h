#pragma once

// A screen reader that starts while the program runs finds it, as on a
// desktop where the user turns the reader on at any time.
//
// Qt 6.4 asks the session's accessibility bus whether assistive technology
// is on only when that bus appears, and never again: a program started
// before the screen reader stays out of its reach for good (Qt 6.5 follows
// the bus's status by itself). Here the program follows the status, the
// "org.a11y.Status" properties of the session bus's "org.a11y.Bus", and on
// every change has Qt ask again, so that it connects to the accessibility
// bus (or lets go of it) as it does at start-up. While no assistive
// technology is on, nothing else happens: no accessibility object is made,
// and the X server hears nothing of it.

namespace fw {

// Starts following the status for the rest of the application's life;
// nothing without a session bus, on a platform without Qt's accessibility
// bridge for AT-SPI, or with a Qt that follows it by itself.
void FollowScreenReaders();

} // namespace fw
