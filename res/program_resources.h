#pragma once

// The program's resource module: strings, menu, accelerators, tool bar,
// bitmap, icons, version and dialog templates, as the framework loads them.

#include "framework/core/resource_format.h"

const fw::rc::Module& ProgramResources();
