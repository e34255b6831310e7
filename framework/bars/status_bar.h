#pragma once

// A status bar of panes, one per indicator identifier. A pane for
// ID_SEPARATOR at the front is the message pane: it takes the width the
// others leave and shows the frame's prompts, or the idle text (string
// AFX_IDS_IDLEMESSAGE) when there is none. Every other pane takes its text
// from the string of its identifier and is exactly as wide as that text in
// the bar's font (plus its border); the lock-key panes (ID_INDICATOR_CAPS,
// _NUM, _SCRL) show their text only while the key is on, the rest stay
// blank. The bar has no size grip.
//
// The lock keys cost the display server no request between events: once the
// window is on the screen the bar reads them once and then follows the
// server's notifications of their changes (LockKeyWatch). Until then, and
// where they cannot be read, their panes are blank.

#include "framework/bars/control_bar.h"
#include "framework/core/constants.h"
#include "framework/platform/lock_keys.h"

#include <QList>
#include <QPointer>
#include <QString>

class QLabel;
class QStatusBar;

namespace fw {

class StatusBar : public ControlBar {
public:
    StatusBar();
    ~StatusBar() override;

    bool Create(BarHost* parent, std::uint32_t style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                unsigned id = AFX_IDW_STATUS_BAR);

    // One pane per identifier, replacing any there were. False, with no
    // panes, when the string of an identifier other than ID_SEPARATOR is
    // missing.
    bool SetIndicators(const unsigned* ids, int count);

    int GetCount() const { return static_cast<int>(m_panes.size()); }
    unsigned GetItemID(int index) const;
    QString GetPaneText(int index) const;
    void SetPaneText(int index, const QString& text);
    QLabel* GetPane(int index) const;
    QStatusBar* GetStatusBarCtrl() const;

    // The message pane's index, -1 when the bar has none.
    int MessagePane() const;

    // Starts following the lock keys once the window is on the screen.
    void OnIdleUpdate(BarHost& frame) override;

private:
    struct Pane {
        unsigned id;
        QString text; // the indicator's text, shown while it is on
        QPointer<QLabel> label; // a child of the bar's window
    };
    // Shows the lock keys' last known states in their panes.
    void ShowLockKeys();

    QList<Pane> m_panes;
    LockKeyWatch m_lockKeys;
};

} // namespace fw
