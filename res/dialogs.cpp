/*
 * Describes the about box and the game setup dialog as constant templates. Each template points at
 * its array of controls, and Dialogs() hands out both templates as one span. The arrays have
 * static storage, so the span stays valid for the whole run.
 */
#include "res/tables.h"

#include "framework/core/constants.h"
#include "res/resource.h"

namespace res {

namespace {

using fw::rc::ControlKind;
using namespace fw;

constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;

// The about box. The version label's gaps are ideographic spaces.
const rc::DialogItem kAboutItems[] = {
    {ControlKind::Icon, IDC_STATIC, "", 11, 17, 20, 20, kChild | SS_ICON, 0, IDR_MAINFRAME},
    {ControlKind::LeftText, IDC_STATIC, "Corvastin　Version　0.12", 38, 18, 119, 8,
        kChild | WS_GROUP | SS_NOPREFIX, 0, 0},
    {ControlKind::LeftText, IDC_STATIC, "Copyright (C) 2026 Corvastin", 40, 31, 119, 8,
        kChild | WS_GROUP, 0, 0},
    {ControlKind::DefPushButton, IDOK, "OK", 157, 20, 50, 16,
        kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0},
};

// The game setup dialog: start button first, so it takes the focus; the
// lists are filled by code.
constexpr std::uint32_t kOpponentList = kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY
    | LBS_NOINTEGRALHEIGHT;
// Positions and sizes are in dialog units. Each label ends where its list begins, 9 + 8 = 17, and
// the lists leave a gap of 3 between them: 5 + 42 = 47 against 50. LBS_NOINTEGRALHEIGHT keeps the
// lists at their full height of 48 instead of cutting it to whole rows.
const rc::DialogItem kSetupItems[] = {
    {ControlKind::DefPushButton, IDOK, "ゲーム開始", 98, 52, 50, 14,
        kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0},
    {ControlKind::ListBox, IDC_OPPONENT1, "", 5, 17, 42, 48, kOpponentList, 0, 0},
    {ControlKind::ListBox, IDC_OPPONENT2, "", 50, 17, 42, 48, kOpponentList, 0, 0},
    {ControlKind::LeftText, IDC_STATIC, "相手：１", 15, 9, 30, 8, kChild | WS_GROUP | SS_LEFT, 0, 0},
    {ControlKind::LeftText, IDC_STATIC, "相手：２", 57, 9, 30, 8, kChild | WS_GROUP | SS_LEFT, 0, 0},
};

// The font is part of the layout, since dialog units scale with it: another face or size resizes
// the box and its controls.
const rc::DialogTemplate kDialogs[] = {
    {IDD_ABOUTBOX, 0, 0, 235, 55, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
        "バージョン情報 Corvastin", "MS UI Gothic", 9, 0, false, 1, kAboutItems},
    {IDD_SHOKISETEI, 0, 0, 154, 73,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS, 0, "Dialog",
        "MS Shell Dlg", 8, 400, false, 1, kSetupItems},
};

} // namespace

std::span<const fw::rc::DialogTemplate> Dialogs() { return kDialogs; }

} // namespace res
