#include "res/program_resources.h"

const fw::rc::Module& ProgramResources()
{
    static const fw::rc::Module module{};
    return module;
}
