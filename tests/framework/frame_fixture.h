#pragma once

// A resource module of the frame tests' own, shaped like a program's:
// document string, idle text, command prompts, the lock-key texts, menu 128,
// accelerator table 128 (the thirteen keys of a document/view program),
// tool bar 128 with one new-file button and bitmap 128, and tool bar 200
// (new, separator, open) for tool tips and image slicing. Bitmap 128 is
// light grey with a green stem in column 2, and one pixel each of black
// (1, 1), dark grey (3, 1) and white (5, 1). Tests install it, and drop
// pieces of it, through test::TrimmableModule.

#include "framework/core/resource_format.h"

namespace test {

const fw::rc::Module& FrameModule();

} // namespace test
