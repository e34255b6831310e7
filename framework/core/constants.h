/*
 * Gives the number spaces that resource tables, command routing and window creation have in
 * common, as compile-time constants with no code of their own. A command number doubles as the
 * number of its string, so the text for ID_FILE_NEW is string 57600. Window-menu commands are the
 * exception: their prompts lie in a separate block that SystemCommandPromptId reaches by
 * arithmetic. Style words combine bits, but some values span several bits or are zero, and one bit
 * can mean different things in different kinds of word.
 */
#pragma once

// Numbers the framework shares with the programs built on it: standard
// command identifiers, dialog results, message-box flags and the style bits
// that resources and creation parameters are written in.

#include <cstdint>

namespace fw {

// Standard commands.
constexpr unsigned ID_SEPARATOR = 0;
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_OPEN = 57601;
constexpr unsigned ID_FILE_CLOSE = 57602;
constexpr unsigned ID_FILE_SAVE = 57603;
constexpr unsigned ID_FILE_SAVE_AS = 57604;
// Sixteen consecutive numbers end at ID_FILE_MRU_FILE16, so entry n, counted from 0, is 57616 + n.
// The next number, 57632, is ID_EDIT_CLEAR, which leaves the range no room to grow.
constexpr unsigned ID_FILE_MRU_FILE1 = 57616;
constexpr unsigned ID_FILE_MRU_FILE16 = 57631;
constexpr unsigned ID_EDIT_CLEAR = 57632;
constexpr unsigned ID_EDIT_CLEAR_ALL = 57633;
constexpr unsigned ID_EDIT_COPY = 57634;
constexpr unsigned ID_EDIT_CUT = 57635;
constexpr unsigned ID_EDIT_FIND = 57636;
constexpr unsigned ID_EDIT_PASTE = 57637;
constexpr unsigned ID_EDIT_REPEAT = 57640;
constexpr unsigned ID_EDIT_REPLACE = 57641;
constexpr unsigned ID_EDIT_SELECT_ALL = 57642;
constexpr unsigned ID_EDIT_UNDO = 57643;
constexpr unsigned ID_EDIT_REDO = 57644;
constexpr unsigned ID_WINDOW_SPLIT = 57653;
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned ID_NEXT_PANE = 57680;
constexpr unsigned ID_PREV_PANE = 57681;
constexpr unsigned ID_INDICATOR_EXT = 59136;
constexpr unsigned ID_INDICATOR_CAPS = 59137;
constexpr unsigned ID_INDICATOR_NUM = 59138;
constexpr unsigned ID_INDICATOR_SCRL = 59139;
constexpr unsigned ID_INDICATOR_OVR = 59140;
constexpr unsigned ID_INDICATOR_REC = 59141;
// Equal to AFX_IDW_TOOLBAR (0xE800 is 59392), as the next is to AFX_IDW_STATUS_BAR, so one number
// is both the command and the bar's window identifier.
constexpr unsigned ID_VIEW_TOOLBAR = 59392;
constexpr unsigned ID_VIEW_STATUS_BAR = 59393;

// Window identifiers of the bars.
constexpr unsigned AFX_IDW_TOOLBAR = 0xE800;
constexpr unsigned AFX_IDW_STATUS_BAR = 0xE801;

// Application strings a program's table provides.
constexpr unsigned AFX_IDS_APP_TITLE = 57344;
constexpr unsigned AFX_IDS_IDLEMESSAGE = 57345;
constexpr unsigned AFX_IDS_SCFIRST = 61184; // prompt of the first window-menu command
constexpr unsigned AFX_IDS_SCSIZE = 61184;
constexpr unsigned AFX_IDS_SCMOVE = 61185;
constexpr unsigned AFX_IDS_SCMINIMIZE = 61186;
constexpr unsigned AFX_IDS_SCMAXIMIZE = 61187;
constexpr unsigned AFX_IDS_SCNEXTWINDOW = 61188;
constexpr unsigned AFX_IDS_SCPREVWINDOW = 61189;
constexpr unsigned AFX_IDS_SCCLOSE = 61190;
// Prompt numbers follow the command's block of 16, hence the gap: SC_CLOSE is block 6 and
// SC_RESTORE block 18, so this is 61184 + 18.
constexpr unsigned AFX_IDS_SCRESTORE = 61202;
constexpr unsigned AFX_IDS_SCTASKLIST = 61203;

// The framework's own strings (framework/core/standard_strings.cpp).
constexpr unsigned AFX_IDS_OPENFILE = 61440;
constexpr unsigned AFX_IDS_SAVEFILE = 61441;
constexpr unsigned AFX_IDS_ALLFILTER = 61442;
constexpr unsigned AFX_IDS_UNTITLED = 61443;
constexpr unsigned AFX_IDP_FAILED_TO_CREATE_DOC = 61700;
constexpr unsigned AFX_IDP_PARSE_INT_RANGE = 61714;

// Dialog results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDC_STATIC = -1;

// Message-box flags.
constexpr unsigned MB_OK = 0x00000000;
constexpr unsigned MB_OKCANCEL = 0x00000001;
constexpr unsigned MB_YESNO = 0x00000004;
constexpr unsigned MB_ICONHAND = 0x00000010;
constexpr unsigned MB_ICONQUESTION = 0x00000020;
constexpr unsigned MB_ICONEXCLAMATION = 0x00000030;
constexpr unsigned MB_ICONASTERISK = 0x00000040;
// The icon is a number in this four-bit field, not a set of flags: MB_ICONEXCLAMATION (0x30)
// contains the bits of both MB_ICONHAND and MB_ICONQUESTION. Mask first, then compare the result
// for equality.
constexpr unsigned MB_ICONMASK = 0x000000F0;
constexpr unsigned MB_TYPEMASK = 0x0000000F;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Window styles.
constexpr std::uint32_t WS_OVERLAPPED = 0x00000000;
constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_DISABLED = 0x08000000;
// Two bits, one of them WS_BORDER, so a test for a caption must compare both: a window with only a
// border has just 0x00800000 of them.
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_VSCROLL = 0x00200000;
constexpr std::uint32_t WS_HSCROLL = 0x00100000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
constexpr std::uint32_t WS_GROUP = 0x00020000;
constexpr std::uint32_t WS_TABSTOP = 0x00010000;
// A frame window's minimize and maximize boxes take the bits that mean
// group and tab stop in a dialog's controls: the two never meet in one
// window, so the bits are shared.
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr std::uint32_t WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU
    | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;

// Frame-title styles.
constexpr std::uint32_t FWS_ADDTOTITLE = 0x00008000;
constexpr std::uint32_t FWS_PREFIXTITLE = 0x00040000;

// Dialog styles.
constexpr std::uint32_t DS_SETFONT = 0x0040;
constexpr std::uint32_t DS_MODALFRAME = 0x0080;
constexpr std::uint32_t DS_FIXEDSYS = 0x0008;
constexpr std::uint32_t DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// Control styles.
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001;
constexpr std::uint32_t LBS_NOTIFY = 0x0001;
constexpr std::uint32_t LBS_SORT = 0x0002;
constexpr std::uint32_t LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr std::uint32_t SS_LEFT = 0x0000;
constexpr std::uint32_t SS_ICON = 0x0003;
constexpr std::uint32_t SS_NOPREFIX = 0x0080;

// Bar styles.
constexpr std::uint32_t TBSTYLE_FLAT = 0x0800;
constexpr std::uint32_t CBRS_ALIGN_LEFT = 0x1000;
constexpr std::uint32_t CBRS_ALIGN_TOP = 0x2000;
constexpr std::uint32_t CBRS_ALIGN_RIGHT = 0x4000;
constexpr std::uint32_t CBRS_ALIGN_BOTTOM = 0x8000;
constexpr std::uint32_t CBRS_ALIGN_ANY = 0xF000;
constexpr std::uint32_t CBRS_BORDER_TOP = 0x0200;
// The same bit as TBSTYLE_FLAT, so a word must be known to hold bar styles or tool-bar styles
// before this bit is read.
constexpr std::uint32_t CBRS_BORDER_BOTTOM = 0x0800;
// The border goes on the edge opposite the docking side: 0x2000 | 0x0800 = 0x2800.
constexpr std::uint32_t CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr std::uint32_t CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr std::uint32_t CBRS_TOOLTIPS = 0x0010;
constexpr std::uint32_t CBRS_FLYBY = 0x0020;
constexpr std::uint32_t CBRS_SIZE_DYNAMIC = 0x0004;
constexpr std::uint32_t CBRS_GRIPPER = 0x00400000;

// Virtual-key codes that accelerator tables use.
constexpr std::uint16_t VK_BACK = 0x08;
constexpr std::uint16_t VK_DELETE = 0x2E;
constexpr std::uint16_t VK_INSERT = 0x2D;
constexpr std::uint16_t VK_F1 = 0x70;
// Function-key codes are consecutive, so F6 is 0x70 + 5.
constexpr std::uint16_t VK_F6 = 0x75;

// Window-menu commands.
constexpr unsigned SC_SIZE = 0xF000;
// Commands step by 16, one prompt string per step. Their own numbers are not string numbers:
// SC_SIZE (0xF000) is 61440, which as a string is AFX_IDS_OPENFILE.
constexpr unsigned SC_MOVE = 0xF010;
constexpr unsigned SC_MINIMIZE = 0xF020;
constexpr unsigned SC_MAXIMIZE = 0xF030;
constexpr unsigned SC_CLOSE = 0xF060;
constexpr unsigned SC_RESTORE = 0xF120;

} // namespace fw
