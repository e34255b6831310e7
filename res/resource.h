#pragma once

// Resource numbers of the program. Command numbers are the framework's
// standard ones (framework/core/constants.h); the program defines none of its
// own.

#define IDR_MAINFRAME 128
#define IDD_ABOUTBOX 100
#define IDD_SHOKISETEI 130
#define IDI_DOCUMENT 129
#define IDC_OPPONENT1 1000
#define IDC_OPPONENT2 1001
