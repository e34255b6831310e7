#pragma once

// The state of the Caps Lock, Num Lock and Scroll Lock indicators, read
// from the X server's keyboard (XKB indicators). Where the state cannot be
// read (no X11 display, as on the offscreen and Wayland platforms, no XKB,
// or a keymap without the named indicator) the answer is "unknown", never
// a guess.

#include <QAbstractNativeEventFilter>

#include <functional>
#include <optional>

namespace fw {

enum class LockKey { Caps, Num, Scroll };

// All three at once; index by LockKey.
struct LockKeyStates {
    std::optional<bool> caps, num, scroll;
    std::optional<bool> operator[](LockKey key) const
    {
        return key == LockKey::Caps ? caps : key == LockKey::Num ? num : scroll;
    }
    bool operator==(const LockKeyStates&) const = default;
};

// Follows the indicators without asking the server again: Start asks the X
// server once to report every change of the indicators, and reads them
// once; from then on the server's notifications, which arrive among the
// ordinary events, keep States() right, and `changed` runs after each
// change. Before Start, and where nothing can be read, every state is
// unknown. Needs the application object for as long as it lives.
class LockKeyWatch : public QAbstractNativeEventFilter {
public:
    explicit LockKeyWatch(std::function<void()> changed);
    ~LockKeyWatch() override;
    LockKeyWatch(const LockKeyWatch&) = delete;
    LockKeyWatch& operator=(const LockKeyWatch&) = delete;

    // The first call selects the notifications and reads the state; later
    // calls do nothing.
    void Start();
    bool Started() const { return m_started; }
    const LockKeyStates& States() const { return m_states; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void Apply(unsigned int indicators);
    // Takes `states`, telling of them when they differ from the last.
    void Update(const LockKeyStates& states);

    std::function<void()> m_changed;
    LockKeyStates m_states;
    int m_xkbEvent = -1; // the XKB extension's event code, once started on X11
    bool m_started = false;
};

} // namespace fw
