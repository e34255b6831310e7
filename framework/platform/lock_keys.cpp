#include "framework/platform/lock_keys.h"
#include "framework/platform/x11_application.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstddef>

// X11 headers come after Qt's: they define macros that clash with Qt names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XKBproto.h>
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

// The notification as it comes off the wire, in the client's byte order:
// Qt's xcb connection hands events over unconverted.
static_assert(sizeof(xkbIndicatorNotify) == 32 && offsetof(xkbIndicatorNotify, state) == 12);

Display* X11Display()
{
    auto* x11 = X11Application();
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
    // Two round trips in all: the three atoms in one, the names of all
    // indicators in the other.
    char caps[] = "Caps Lock", num[] = "Num Lock", scroll[] = "Scroll Lock";
    char* names[3] = {caps, num, scroll};
    Atom atoms[3] = {};
    XInternAtoms(display, names, 3, /*only_if_exists=*/1, atoms);
    XkbDescPtr keyboard = XkbAllocKeyboard();
    if (keyboard == nullptr)
        return map;
    if (XkbGetNames(display, XkbIndicatorNamesMask, keyboard) == 0 && keyboard->names != nullptr) {
        for (int i = 0; i < 3; ++i) {
            for (int index = 0; atoms[i] != 0 && index < XkbNumIndicators; ++index) {
                if (keyboard->names->indicators[index] == atoms[i]) {
                    map.bit[i] = index;
                    break;
                }
            }
        }
    }
    XkbFreeKeyboard(keyboard, 0, /*free_all=*/1);
    return map;
}

LockKeyStates StatesOf(const IndicatorMap& map, unsigned int indicators)
{
    auto bit = [&](int i) -> std::optional<bool> {
        if (map.bit[i] < 0)
            return std::nullopt;
        return (indicators & (1u << map.bit[i])) != 0;
    };
    return {bit(0), bit(1), bit(2)};
}

// Asks the server now: one round trip.
LockKeyStates ReadLockKeys()
{
    Display* display = X11Display();
    if (display == nullptr)
        return {};
    const IndicatorMap& map = Indicators(display);
    unsigned int indicators = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &indicators) != 0) // 0 is Success
        return {};
    return StatesOf(map, indicators);
}

} // namespace

LockKeyWatch::LockKeyWatch(std::function<void()> changed) : m_changed(std::move(changed)) {}

LockKeyWatch::~LockKeyWatch()
{
    if (m_xkbEvent >= 0 && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void LockKeyWatch::Start()
{
    if (m_started)
        return;
    m_started = true;
    Display* display = X11Display();
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (display == nullptr || XkbQueryExtension(display, &opcode, &event, &error, &major, &minor) == 0)
        return;
    // Only this client's choice of indicator notifications changes; the
    // other XKB events the toolkit selects on the same connection stay as
    // they are. Selected before the read, so no change falls in between.
    if (XkbSelectEventDetails(display, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask,
                              XkbAllIndicatorsMask) == 0)
        return;
    m_xkbEvent = event;
    QCoreApplication::instance()->installNativeEventFilter(this);
    Update(ReadLockKeys());
}

bool LockKeyWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* notify = static_cast<const xkbIndicatorNotify*>(message);
    // The top bit marks an event sent by another client.
    if ((notify->type & 0x7f) == m_xkbEvent && notify->xkbType == XkbIndicatorStateNotify)
        Apply(notify->state);
    // The toolkit's own keyboard handling sees every XKB event as well.
    return false;
}

void LockKeyWatch::Apply(unsigned int indicators)
{
    Display* display = X11Display();
    if (display != nullptr)
        Update(StatesOf(Indicators(display), indicators));
}

void LockKeyWatch::Update(const LockKeyStates& states)
{
    if (states == m_states)
        return;
    m_states = states;
    if (m_changed)
        m_changed();
}

} // namespace fw
