#include "framework/menu_prompts.h"

#include "framework/command_prompts.h"
#include "framework/frame_window.h"
#include "framework/idle_update.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

namespace fw {

MenuPrompts::MenuPrompts(FrameWindow& frame, QMenuBar* bar) : QObject(bar), m_frame(frame), m_pBar(bar)
{
    m_popups = bar->findChildren<QMenu*>();
    for (QMenu* popup : m_popups) {
        connect(popup, &QMenu::aboutToShow, this, [this] {
            // The popup's title is highlighted, nothing inside it yet.
            Show(nullptr);
        });
        connect(popup, &QMenu::hovered, this, &MenuPrompts::Show);
        // Moving along the bar opens the next popup before the last one
        // hides; closing with Esc leaves the bar active on its title.
        connect(popup, &QMenu::aboutToHide, this, &MenuPrompts::SettleLater);
        // The pointer leaving the items un-highlights them without a signal.
        popup->installEventFilter(this);
    }
    // A title highlighted while the bar is active, by key or by pointer.
    connect(bar, &QMenuBar::hovered, this, &MenuPrompts::SettleLater);
    // Qt makes the bar active from the keyboard by giving it the focus, and
    // gives the focus back when it is done.
    bar->installEventFilter(this);
}

bool MenuPrompts::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (watched == m_pBar)
            SettleLater();
        break;
    case QEvent::MouseMove:
    case QEvent::Leave:
        if (watched != m_pBar)
            SettleLater();
        break;
    default:
        break;
    }
    return false;
}

void MenuPrompts::Show(const QAction* highlighted)
{
    m_bShowing = true;
    if (highlighted == nullptr || highlighted->menu() != nullptr || highlighted->isSeparator())
        m_frame.SetMessageText(QString());
    else
        m_frame.SetMessageText(CommandPrompt(ActionCommand(highlighted)));
}

void MenuPrompts::SettleLater()
{
    if (m_bSettling)
        return;
    m_bSettling = true;
    QMetaObject::invokeMethod(this, &MenuPrompts::Settle, Qt::QueuedConnection);
}

void MenuPrompts::Settle()
{
    m_bSettling = false;
    if (QMenu* popup = OpenPopup()) {
        Show(popup->activeAction());
    } else if (m_pBar->hasFocus() && m_pBar->activeAction() != nullptr) {
        Show(m_pBar->activeAction());
    } else if (m_bShowing) {
        m_bShowing = false;
        m_frame.ShowIdleMessage();
    }
}

QMenu* MenuPrompts::OpenPopup() const
{
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return popup != nullptr && m_popups.contains(popup) ? popup : nullptr;
}

} // namespace fw
