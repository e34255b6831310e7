/*
 * Gathers the separate resource tables into one module, built on the first call and shared by
 * later ones.
 */
#include "res/program_resources.h"

#include "res/tables.h"

const fw::rc::Module& ProgramResources()
{
    // Designated initialisers have to follow the order in which Module declares its members.
    static const fw::rc::Module module{
        .strings = res::Strings(),
        .menus = res::Menus(),
        .accelerators = res::Accelerators(),
        .toolBars = res::ToolBars(),
        .binaries = res::Images(),
        .dialogs = res::Dialogs(),
        .version = &res::Version(),
    };
    return module;
}
