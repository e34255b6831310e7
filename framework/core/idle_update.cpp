/*
 * Stores a command number on each action, asks the route whether it takes that command, and hooks
 * such work to the event dispatcher's idle moment.
 */
#include "framework/core/idle_update.h"

#include "framework/core/command_target.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>

namespace fw {

namespace {
// A property rather than QAction::data(), which stays free for the user.
constexpr const char* kCommandProperty = "fwCommand";
} // namespace

void SetActionCommand(QAction* action, unsigned id)
{
    action->setProperty(kCommandProperty, id);
}

unsigned ActionCommand(const QAction* action)
{
    // An action without the property yields an invalid variant, which reads as 0, no command.
    return action->property(kCommandProperty).toUInt();
}

void UpdateCommandActions(CommandTarget& route, const QList<QAction*>& actions)
{
    for (QAction* action : actions) {
        unsigned id = ActionCommand(action);
        if (id == 0)
            continue;
        bool enabled = route.OnCmdMsg(id, false);
        // Touches only actions whose state differs, so an idle turn without changes sends no
        // change signals.
        if (action->isEnabled() != enabled)
            action->setEnabled(enabled);
    }
}

void OnEachIdle(QObject* owner, std::function<void()> callback)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(
        QCoreApplication::instance() != nullptr ? QCoreApplication::instance()->thread() : nullptr);
    if (dispatcher == nullptr)
        return;
    // With owner as context, destroying it drops the connection.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, owner, std::move(callback));
}

} // namespace fw
