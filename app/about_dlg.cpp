/*
 * Runs the about box from its dialog template, adding no data exchange.
 */
#include "app/about_dlg.h"

#include "res/resource.h"

CAboutDlg::CAboutDlg()
    : fw::Dialog(IDD_ABOUTBOX)
{
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(fw::DataExchange& dx)
{
    fw::Dialog::DoDataExchange(dx);
}
