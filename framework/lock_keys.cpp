#include "framework/lock_keys.h"

#include <QGuiApplication>

// X11 headers come after Qt's: they define macros that clash with Qt names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#undef Bool
#undef None
#undef Status
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Unsorted
#undef CursorShape

namespace fw {

namespace {

Display* X11Display()
{
    if (qGuiApp == nullptr)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers with an interface whose display is null.
    return x11 != nullptr ? x11->display() : nullptr;
}

// The indicator bit of each lock key, looked up by its XKB name once per
// display: keymaps are free to put the indicators at other indices.
struct IndicatorMap {
    Display* display = nullptr;
    int bit[3] = {-1, -1, -1};
};

const IndicatorMap& Indicators(Display* display)
{
    static IndicatorMap map;
    if (map.display == display)
        return map;
    map = IndicatorMap{};
    map.display = display;
    static const char* const names[3] = {"Caps Lock", "Num Lock", "Scroll Lock"};
    for (int i = 0; i < 3; ++i) {
        Atom atom = XInternAtom(display, names[i], /*only_if_exists=*/1);
        int index = -1;
        if (atom != 0
            && XkbGetNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr) != 0
            && index >= 0 && index < 32)
            map.bit[i] = index;
    }
    return map;
}

} // namespace

LockKeyStates ReadLockKeys()
{
    LockKeyStates states;
    Display* display = X11Display();
    if (display == nullptr)
        return states;
    const IndicatorMap& map = Indicators(display);
    unsigned int mask = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &mask) != 0) // 0 is Success
        return states;
    auto bit = [&](int i) -> std::optional<bool> {
        if (map.bit[i] < 0)
            return std::nullopt;
        return (mask & (1u << map.bit[i])) != 0;
    };
    states.caps = bit(0);
    states.num = bit(1);
    states.scroll = bit(2);
    return states;
}

std::optional<bool> LockKeyState(LockKey key)
{
    return ReadLockKeys()[key];
}

} // namespace fw
