#include "res/tables.h"

#include "framework/core/constants.h"
#include "res/resource.h"

namespace res {

std::span<const fw::rc::ToolBar> ToolBars()
{
    // Version 1, 16 x 15 images (bitmap IDR_MAINFRAME), one button.
    static const std::uint16_t words[] = {1, 16, 15, 1, fw::ID_FILE_NEW};
    static const fw::rc::ToolBar toolBars[] = {{IDR_MAINFRAME, words}};
    return toolBars;
}

} // namespace res
