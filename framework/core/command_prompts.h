#pragma once

// The texts a command's string gives the user interface. A command's string
// (same number as the command) is its status-bar prompt, optionally
// followed by a line break and its tool-tip text. A command without a
// string has an empty prompt and no tool tip.

#include <QString>

namespace fw {

// The status-bar prompt of command `id`: its string up to the first line
// break. Empty for command 0 and for a command without a string.
QString CommandPrompt(unsigned id);

// The tool-tip text of command `id`: the text after the first line break,
// up to the next one. Empty when the string has no second line.
QString CommandToolTip(unsigned id);

// The number of the prompt string of window-menu command `sc`
// (0xF000 <= sc < 0xF1F0): one string per block of 16 commands, from
// AFX_IDS_SCFIRST on. 0 for any other command.
unsigned SystemCommandPromptId(unsigned sc);

// The prompt of window-menu command `sc`; empty outside the range or when
// the string is missing.
QString SystemCommandPrompt(unsigned sc);

} // namespace fw
