#pragma once

// Qt menus and shortcuts from the program's menu and accelerator tables.
// Every action made here carries the command it issues (ActionCommand); the
// caller connects QAction::triggered to its command route.
//
// Menu texts keep their '&' mnemonics, which Qt reads the same way. A
// separator on the menu bar itself shows nothing: Qt's menu bars have no
// such item, and it carries neither text nor command.

#include "framework/core/resource_format.h"

#include <QKeyCombination>
#include <QList>

#include <optional>

class QAction;
class QMenuBar;
class QWidget;

namespace fw {

// A menu bar holding the popups and items of `menu`, in template order,
// drawn in its window on every desktop (never in a global menu). F10 in
// `parent`'s window opens its first popup; after any round of its menus it
// gives the keyboard back to the widget of the window that had it; its
// items are spoken without their mnemonics' brackets (menu_access.h).
QMenuBar* BuildMenuBar(const rc::Menu& menu, QWidget* parent);

// The Qt key of one accelerator entry: a virtual-key code with the Shift,
// Ctrl and Alt flags, or a printable character (no virtual-key flag) with
// Alt only, a capital letter meaning Shift. Nothing for a key Qt cannot
// express.
std::optional<QKeyCombination> AcceleratorKey(const rc::AcceleratorEntry& entry);

// One action per entry with a key, added to `owner` with a window-wide
// shortcut: the keys work while `owner`'s window is active. Entries after
// the one flagged last are ignored.
QList<QAction*> BuildAccelerators(const rc::AcceleratorTable& table, QWidget* owner);

} // namespace fw
