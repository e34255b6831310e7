/*
 * Stands in for libxcb's two reply waits: each wrapper finds the library's function on its first
 * call, has Note compare the connection with the one CountRepliesOn set, then passes the call on
 * unchanged.
 */
#include "tests/x11/reply_waits.h"

#include <atomic>

#include <dlfcn.h>
#include <xcb/xcb.h>

namespace x11test {
namespace {

std::atomic<xcb_connection_t*> g_counted{nullptr};
std::atomic<int> g_waits{0};

void Note(xcb_connection_t* connection)
{
    // Without the null test, a wait on a null connection would match g_counted's initial null.
    if (connection != nullptr && connection == g_counted.load())
        ++g_waits;
}

template <typename Function>
Function Library(const char* name)
{
    // The next definition after this binary's: libxcb's own.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

void CountRepliesOn(xcb_connection_t* connection)
{
    g_counted = connection;
    // Zeroed after the switch, so that counts the old connection added before it are dropped.
    g_waits = 0;
}

int RepliesWaitedFor()
{
    return g_waits.load();
}

} // namespace x11test

extern "C" {

void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e)
{
    using Wait = void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
    static const Wait library = x11test::Library<Wait>("xcb_wait_for_reply");
    // Counted before blocking, so a wait that yields an error counts too.
    x11test::Note(c);
    return library(c, request, e);
}

void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request, xcb_generic_error_t** e)
{
    using Wait = void* (*)(xcb_connection_t*, uint64_t, xcb_generic_error_t**);
    static const Wait library = x11test::Library<Wait>("xcb_wait_for_reply64");
    x11test::Note(c);
    return library(c, request, e);
}

} // extern "C"
