#pragma once

// A tool bar loaded from a tool-bar resource and the bitmap of the same
// number: one flat button per command, images cut from the bitmap left to
// right, a separator for each command 0. The buttons issue their commands
// through the frame's route and are enabled by the frame's idle update.
//
// With CBRS_TOOLTIPS a button's tool tip is its command string's second
// line, and a button without one has none at all. With CBRS_FLYBY the first
// line shows in the frame's message pane while the pointer rests on the
// button. With CBRS_GRIPPER and docking enabled the bar has a handle to drag
// it to another edge, where it turns to fit, or off the frame to float.
// CBRS_SIZE_DYNAMIC is taken and changes nothing: Qt floats a tool bar as a
// frameless window of one line of buttons that the user cannot resize, and
// its layout would not wrap the buttons into rows if it could.

#include "framework/bars/control_bar.h"
#include "framework/core/constants.h"

#include <QImage>
#include <QMargins>
#include <QSize>

class QAction;
class QPalette;
class QToolBar;
class QToolButton;

namespace fw {

class ToolBar : public ControlBar {
public:
    ToolBar();
    ~ToolBar() override;

    // The bar's window, docked at the edge the style's CBRS_ALIGN_* names
    // (the top when none). False when it cannot be made.
    bool CreateEx(BarHost* parent, std::uint32_t ctrlStyle = TBSTYLE_FLAT,
                  std::uint32_t style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  QMargins borders = {}, unsigned id = AFX_IDW_TOOLBAR);

    // Buttons from tool-bar resource `id` and bitmap `id`. False, with the
    // bar left empty, when either is missing or they do not fit together.
    bool LoadToolBar(unsigned id);

    QToolBar* GetToolBarCtrl() const;
    // Items are the bar window's actions, buttons and separators in order.
    int GetCount() const;
    unsigned GetItemID(int index) const;
    // The button of item `index`, null for a separator.
    QToolButton* GetButton(int index) const;

    void OnIdleUpdate(BarHost& frame) override;

private:
    QList<QAction*> Items() const;

};

// The bitmap with its black, dark grey (128, 128, 128), light grey (192, 192,
// 192) and white replaced by the palette's button text, shadow (Dark), face
// (Button) and highlight (Light) colours, so a button takes the user's
// colours while its coloured parts stay as drawn.
QImage MapButtonColours(const QImage& bitmap, const QPalette& palette);

} // namespace fw
