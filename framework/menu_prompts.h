#pragma once

// Keeps a frame's message pane in step with its menu bar. While an item is
// highlighted the pane shows its command's prompt; while a popup title is
// highlighted and no item is, it is empty: when a popup has just opened,
// when the pointer is on the title or off the items, and when the bar is
// active with no popup open (from the keyboard with Alt, after Esc has
// closed a popup, or with the pointer moving across the titles then). Once
// the menu has closed, the idle text comes back. A title that the pointer
// merely passes over while the bar is not active changes nothing.
//
// The bar counts as active while one of its popups is open or while it holds
// the keyboard focus with a title highlighted, which is how Qt keeps it
// between Alt and Esc. Qt tells of some of these changes only by events, and
// of some only after its handlers have run, so the pane is brought up to
// date from the bar's state once each such event has been handled.

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace fw {

class FrameWindow;

class MenuPrompts : public QObject {
public:
    // Watches `bar` and its popups; lives as long as `bar`.
    MenuPrompts(FrameWindow& frame, QMenuBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The prompt for what is highlighted: an item's, or none for a popup
    // title, a separator, an item without a command, or nothing at all.
    void Show(const QAction* highlighted);
    // Once the current event has been handled, the pane as the bar is then.
    void SettleLater();
    void Settle();
    QMenu* OpenPopup() const;

    FrameWindow& m_frame;
    QMenuBar* m_pBar;
    QList<QMenu*> m_popups;
    bool m_bShowing = false; // the pane shows the menu, not the idle text
    bool m_bSettling = false;
};

} // namespace fw
