#pragma once

// The framework's own texts: what its file dialogs, its default document
// title and its own messages say. A program's string table may replace any
// of them by carrying the same number; LoadString asks the program first.

#include "framework/core/resource_format.h"

#include <span>

namespace fw {

std::span<const rc::StringEntry> StandardStrings();

} // namespace fw
