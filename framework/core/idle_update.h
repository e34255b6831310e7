#pragma once

// The idle update: between events, every user-interface element that issues
// a command (menu item, accelerator, bar button) is enabled only while some
// target on its route takes that command.
//
// "Between events" is the event dispatcher's about-to-block moment: once per
// turn of any event loop, nested ones included, just before it waits. So
// the work done there has to stay small: a few table look-ups per action and
// nothing that allocates when nothing changed.

#include <QList>

#include <functional>

class QAction;
class QObject;

namespace fw {

class CommandTarget;

// The command an action issues; 0 for none.
void SetActionCommand(QAction* action, unsigned id);
unsigned ActionCommand(const QAction* action);

// Enables each action that issues a command only while `route` takes it.
void UpdateCommandActions(CommandTarget& route, const QList<QAction*>& actions);

// Calls `callback` between events for as long as `owner` lives. Needs the
// application object to exist.
void OnEachIdle(QObject* owner, std::function<void()> callback);

} // namespace fw
