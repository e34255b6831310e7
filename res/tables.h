#pragma once

// The pieces of the program's resource module, one file each; the module in
// program_resources.cpp gathers them. Texts are UTF-8 and stand as the user
// sees them.

#include "framework/core/resource_format.h"

#include <span>

namespace res {

std::span<const fw::rc::StringEntry> Strings();
std::span<const fw::rc::Menu> Menus();
std::span<const fw::rc::AcceleratorTable> Accelerators();
std::span<const fw::rc::ToolBar> ToolBars();
std::span<const fw::rc::Binary> Images();
std::span<const fw::rc::DialogTemplate> Dialogs();
const fw::rc::VersionInfo& Version();

} // namespace res
