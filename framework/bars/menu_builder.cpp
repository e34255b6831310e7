#include "framework/bars/menu_builder.h"

#include "framework/bars/menu_access.h"
#include "framework/core/idle_update.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace fw {

namespace {

bool IsSeparator(const rc::MenuItem& item)
{
    return (item.flags & rc::kMenuPopup) == 0 && item.command == 0
        && (item.text == nullptr || *item.text == '\0');
}

// Adds the items of one level, from `pos` up to the one flagged last (or the
// end of a truncated table), to `menu` or, for the top level, to `bar`.
void AddLevel(std::span<const rc::MenuItem> items, std::size_t& pos, QMenuBar* bar, QMenu* menu)
{
    while (pos < items.size()) {
        const rc::MenuItem& item = items[pos++];
        const bool last = (item.flags & rc::kMenuEnd) != 0;
        const QString text = QString::fromUtf8(item.text != nullptr ? item.text : "");
        if ((item.flags & rc::kMenuPopup) != 0) {
            auto* popup = new QMenu(text, menu != nullptr ? static_cast<QWidget*>(menu) : bar);
            AddLevel(items, pos, nullptr, popup);
            if (menu != nullptr)
                menu->addMenu(popup);
            else
                bar->addMenu(popup);
        } else if (IsSeparator(item)) {
            if (menu != nullptr)
                menu->addSeparator();
        } else {
            QAction* action = menu != nullptr ? menu->addAction(text) : bar->addAction(text);
            SetActionCommand(action, item.command);
        }
        if (last)
            return;
    }
}

std::optional<Qt::Key> VirtualKey(std::uint16_t vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key(Qt::Key_A + (vk - 'A'));
    if (vk >= '0' && vk <= '9')
        return Qt::Key(Qt::Key_0 + (vk - '0'));
    if (vk >= 0x70 && vk <= 0x87) // F1 to F24
        return Qt::Key(Qt::Key_F1 + (vk - 0x70));
    switch (vk) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    case 0x13: return Qt::Key_Pause;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2C: return Qt::Key_Print;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    case 0x2F: return Qt::Key_Help;
    case 0x6A: return Qt::Key_Asterisk;
    case 0x6B: return Qt::Key_Plus;
    case 0x6D: return Qt::Key_Minus;
    case 0x6E: return Qt::Key_Period;
    case 0x6F: return Qt::Key_Slash;
    default: return std::nullopt;
    }
}

// A menu bar that always gives the keyboard back to the window. Qt's bar,
// entered from the keyboard, remembers the widget that had the focus and
// gives it back when it is left; but a popup opened by its letter while the
// bar already holds the keyboard (Alt+F, Esc, Alt+H) makes it remember
// itself, and after the last Esc the window's own widgets hear no key until
// Tab. This bar follows the window's last focus outside the menus itself
// and, once it has left its keyboard mode (no item current, no popup open)
// still holding the focus, hands it back.
//
// F10 opens the first popup with its first item current, as the menu key
// of the desktops' programs does.
class MenuBar : public QMenuBar {
public:
    MenuBar()
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now != nullptr && now != this && qobject_cast<QMenu*>(now) == nullptr
                && now->window() == window())
                m_returnTo = now;
        });
    }

    void OpenByKey()
    {
        const QList<QAction*> items = actions();
        for (QAction* item : items) {
            if (!item->isVisible() || !item->isEnabled() || item->isSeparator())
                continue;
            setActiveAction(item);
            if (QMenu* popup = item->menu()) {
                for (QAction* first : popup->actions()) {
                    if (first->isVisible() && first->isEnabled() && !first->isSeparator()) {
                        popup->setActiveAction(first);
                        break;
                    }
                }
            }
            return;
        }
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QMenuBar::event(event);
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonRelease:
        case QEvent::FocusIn:
            GiveBack();
            break;
        default:
            break;
        }
        return handled;
    }

private:
    void GiveBack()
    {
        if (!hasFocus() || activeAction() != nullptr || QApplication::activePopupWidget() != nullptr)
            return;
        if (m_returnTo != nullptr && m_returnTo->isVisible() && m_returnTo->isEnabled()
            && m_returnTo->window() == window())
            m_returnTo->setFocus(Qt::MenuBarFocusReason);
    }

    QPointer<QWidget> m_returnTo;
};

} // namespace

QMenuBar* BuildMenuBar(const rc::Menu& menu, QWidget* parent)
{
    InstallMenuAccess();
    // Where the session offers a global menu, Qt would hand the bar to it
    // (and hide it in the window, whose client takes its height). Made
    // without a parent and kept in the window before it has one, it never
    // reaches that menu.
    auto* bar = new MenuBar;
    bar->setNativeMenuBar(false);
    if (parent != nullptr) {
        bar->setParent(parent);
        bar->setVisible(true);
        auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), parent);
        menuKey->setContext(Qt::WindowShortcut);
        QObject::connect(menuKey, &QShortcut::activated, bar, &MenuBar::OpenByKey);
    }
    std::size_t pos = 0;
    AddLevel(menu.items, pos, bar, nullptr);
    return bar;
}

std::optional<QKeyCombination> AcceleratorKey(const rc::AcceleratorEntry& entry)
{
    Qt::KeyboardModifiers modifiers;
    if ((entry.flags & rc::kAccelAlt) != 0)
        modifiers |= Qt::AltModifier;
    if ((entry.flags & rc::kAccelVirtKey) == 0) {
        // A character: only printable ASCII has a Qt key of the same code.
        if (entry.key < 0x20 || entry.key > 0x7E)
            return std::nullopt;
        // A capital letter is typed with Shift; Qt names letters by capitals.
        QChar c(entry.key);
        if (c.isUpper())
            modifiers |= Qt::ShiftModifier;
        return QKeyCombination(modifiers, Qt::Key(c.toUpper().unicode()));
    }
    if ((entry.flags & rc::kAccelShift) != 0)
        modifiers |= Qt::ShiftModifier;
    if ((entry.flags & rc::kAccelControl) != 0)
        modifiers |= Qt::ControlModifier;
    // The numeric keypad's digits.
    if (entry.key >= 0x60 && entry.key <= 0x69)
        return QKeyCombination(modifiers | Qt::KeypadModifier, Qt::Key(Qt::Key_0 + (entry.key - 0x60)));
    std::optional<Qt::Key> key = VirtualKey(entry.key);
    if (!key)
        return std::nullopt;
    return QKeyCombination(modifiers, *key);
}

QList<QAction*> BuildAccelerators(const rc::AcceleratorTable& table, QWidget* owner)
{
    QList<QAction*> actions;
    for (const rc::AcceleratorEntry& entry : table.entries) {
        if (std::optional<QKeyCombination> key = AcceleratorKey(entry)) {
            auto* action = new QAction(owner);
            action->setShortcut(QKeySequence(*key));
            action->setShortcutContext(Qt::WindowShortcut);
            SetActionCommand(action, entry.command);
            owner->addAction(action);
            actions.append(action);
        }
        if ((entry.flags & rc::kAccelLast) != 0)
            break;
    }
    return actions;
}

} // namespace fw
