/*
 * The base target has no command table, so it declines every command.
 */
#include "framework/core/command_target.h"

namespace fw {

bool CommandTarget::OnCmdMsg(unsigned, bool)
{
    return false;
}

} // namespace fw
