#pragma once

// A main window that holds bars (control_bar.h): the frame window is one,
// and the bars know no more of it than this.
//
// A bar joins its host when it is made and leaves when it goes; between
// events the host brings every bar's buttons and panes up to date. Docking
// is by the CBRS_ALIGN_* bits: the edges the host accepts bars at, each bar
// docking where both it and the host allow; any docking at all also lets
// bars float.
//
// The message pane of the status bar shows Qt's status tips, which carry
// the prompts of menu items and bar buttons: a tip's text, else the idle
// text (string AFX_IDS_IDLEMESSAGE). While the menu bar is active
// a highlighted title, or a popup with nothing highlighted yet, shows an
// empty pane, and the idle text comes back when the menu closes.
//
// The host's bar commands, ID_VIEW_TOOLBAR and ID_VIEW_STATUS_BAR, show or
// hide the bar of AFX_IDW_TOOLBAR and AFX_IDW_STATUS_BAR; a host without
// that bar does not take its command.

#include "framework/core/command_target.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <vector>

class QMenu;
class QMenuBar;

namespace fw {

class ControlBar;
class StatusBar;

class BarHost : public QMainWindow, public CommandTarget {
    Q_OBJECT

public:
    BarHost();
    ~BarHost() override;

    // Runs command `id` along the host's route; false when nobody took it.
    bool SendCommand(unsigned id);

    // The edges the host accepts bars at.
    void EnableDocking(std::uint32_t align);
    // Docks `bar` at the edge its style names.
    void DockControlBar(ControlBar* bar);

    // Shows a prompt in the message pane of the status bar (empty text for
    // an empty pane); ShowIdleMessage puts the idle text back.
    void SetMessageText(const QString& text);
    void ShowIdleMessage();
    // The window's menu bar, wherever the host has put it (a frame short of
    // room puts it in a row with its tool bars); null without one.
    QMenuBar* MenuBar() const;
    // The status bar whose message pane shows the prompts, if any.
    StatusBar* GetMessageBar() const;
    ControlBar* GetControlBar(unsigned id) const;

    // For bars: joining and leaving the host, and applying docking rights.
    void AddControlBar(ControlBar* bar);
    void RemoveControlBar(ControlBar* bar);
    void UpdateDocking(ControlBar* bar);

protected:
    // The bar commands; false for any other command.
    bool OnBarCmdMsg(unsigned id, bool run);
    // Between events: every bar's buttons and panes.
    void UpdateBars();

    bool event(QEvent* event) override;
    // None: the host has no context menu. Qt's default, on a right click
    // on a bar, lists the bars to show or hide them, which no menu item or
    // key of a frame offers.
    QMenu* createPopupMenu() override;

private:
    // The bar that bar command `id` shows and hides, if the host has it.
    ControlBar* BarOfCommand(unsigned id) const;
    // The message pane from Qt's status tips.
    void OnStatusTip(const QString& tip);
    void SettleMenuMessage();

    bool m_bMenuShown = false; // the message pane shows the menu, not the idle text
    bool m_bSettling = false;
    std::uint32_t m_dwDockAlign = 0;
    std::vector<ControlBar*> m_bars;
};

} // namespace fw
