#pragma once

// The program's main frame with its bars reachable by name, for tests; it
// lives on the test's stack, so it does not delete itself on close.

#include "app/main_frame.h"

class InspectedFrame : public CMainFrame {
public:
    InspectedFrame() { setAttribute(Qt::WA_DeleteOnClose, false); }
    fw::StatusBar& Status() { return m_wndStatusBar; }
    fw::ToolBar& Tools() { return m_wndToolBar; }
};
