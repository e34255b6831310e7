#pragma once

// The about box, dialog template IDD_ABOUTBOX: the icon, the version line, one more
// line and OK. Any way of closing it returns to the game unchanged.

#include "framework/dialogs/dialog.h"

class CAboutDlg : public fw::Dialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

protected:
    void DoDataExchange(fw::DataExchange& dx) override;
};
