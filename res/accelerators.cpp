/*
 * Builds the program's keyboard shortcuts: one table, under the main frame's number, whose entries
 * each tie a key and its modifier flags to a command number.
 */
#include "res/tables.h"

#include "framework/core/constants.h"
#include "res/resource.h"

namespace res {

std::span<const fw::rc::AcceleratorTable> Accelerators()
{
    using namespace fw::rc;
    // Each modifier constant includes kAccelVirtKey, so the key is matched as a virtual-key code;
    // 'N' fits because a letter's virtual-key code is its upper-case ASCII code.
    constexpr std::uint16_t kCtrl = kAccelVirtKey | kAccelControl;
    constexpr std::uint16_t kShift = kAccelVirtKey | kAccelShift;
    constexpr std::uint16_t kAlt = kAccelVirtKey | kAccelAlt;
    // Only Ctrl+N, Ctrl+O and Ctrl+S reach a handler; the editing and pane
    // keys stay in the table and do nothing.
    static const AcceleratorEntry entries[] = {
        {kCtrl, 'N', fw::ID_FILE_NEW, 0},
        {kCtrl, 'O', fw::ID_FILE_OPEN, 0},
        {kCtrl, 'S', fw::ID_FILE_SAVE, 0},
        {kCtrl, 'Z', fw::ID_EDIT_UNDO, 0},
        {kCtrl, 'X', fw::ID_EDIT_CUT, 0},
        {kCtrl, 'C', fw::ID_EDIT_COPY, 0},
        {kCtrl, 'V', fw::ID_EDIT_PASTE, 0},
        {kAlt, fw::VK_BACK, fw::ID_EDIT_UNDO, 0},
        {kShift, fw::VK_DELETE, fw::ID_EDIT_CUT, 0},
        {kCtrl, fw::VK_INSERT, fw::ID_EDIT_COPY, 0},
        {kShift, fw::VK_INSERT, fw::ID_EDIT_PASTE, 0},
        {kAccelVirtKey, fw::VK_F6, fw::ID_NEXT_PANE, 0},
        {kShift | kAccelLast, fw::VK_F6, fw::ID_PREV_PANE, 0},
    };
    // kAccelLast marks the final entry, so an entry appended after Shift+F6 has to take it over.
    static const AcceleratorTable tables[] = {{IDR_MAINFRAME, entries}};
    return tables;
}

} // namespace res
