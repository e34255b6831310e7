#include "res/program_resources.h"

#include "res/tables.h"

const fw::rc::Module& ProgramResources()
{
    static const fw::rc::Module module{
        .strings = res::Strings(),
        .menus = {},
        .accelerators = {},
        .toolBars = {},
        .binaries = {},
        .dialogs = {},
        .version = nullptr,
    };
    return module;
}
