#pragma once

// The state of the Caps Lock, Num Lock and Scroll Lock indicators, read
// from the X server's keyboard (XKB indicators). Where the state cannot be
// read (no X11 display, as on the offscreen platform, or a keymap without
// the named indicator) the answer is "unknown", never a guess.

#include <optional>

namespace fw {

enum class LockKey { Caps, Num, Scroll };

// True or false when the indicator could be read, nothing otherwise. One
// round trip to the X server per call.
std::optional<bool> LockKeyState(LockKey key);

// All three at once, in one round trip; index by LockKey.
struct LockKeyStates {
    std::optional<bool> caps, num, scroll;
    std::optional<bool> operator[](LockKey key) const
    {
        return key == LockKey::Caps ? caps : key == LockKey::Num ? num : scroll;
    }
};
LockKeyStates ReadLockKeys();

} // namespace fw
