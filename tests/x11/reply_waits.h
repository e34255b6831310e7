#pragma once

// How often this process has waited for the X server's answer to a request
// on one connection: every request that needs a reply, whether Qt's own
// (through xcb) or Xlib's, ends in libxcb's wait for that reply. Over a
// remote link each such wait costs a whole round trip, so a test can pin
// that some piece of work asks the server nothing.
//
// The count comes from this test binary's own definitions of libxcb's two
// wait functions, which take the place of the library's for every caller
// in the process (the binary exports them) and hand on to the library's.

struct xcb_connection_t;

namespace x11test {

// Counts, from now on, the waits on `connection` alone; the test's own
// connections to the server do not count.
void CountRepliesOn(xcb_connection_t* connection);

// The waits counted since CountRepliesOn.
int RepliesWaitedFor();

} // namespace x11test
