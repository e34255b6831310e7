#include "res/tables.h"

#include "framework/core/constants.h"
#include "res/resource.h"

namespace res {

std::span<const fw::rc::Menu> Menus()
{
    using fw::rc::kMenuEnd;
    using fw::rc::kMenuPopup;
    // The menu bar ends in a separator without text or command, the bar's
    // own last item.
    static const fw::rc::MenuItem items[] = {
        {kMenuPopup, 0, "ファイル(&F)"},
        {0, fw::ID_FILE_NEW, "新規ゲーム(&N)"},
        {kMenuEnd, fw::ID_APP_EXIT, "終了(&X)"},
        {kMenuPopup, 0, "ヘルプ(&H)"},
        {kMenuEnd, fw::ID_APP_ABOUT, "バージョン情報 (&A)"},
        {kMenuEnd, 0, nullptr},
    };
    static const fw::rc::Menu menus[] = {{IDR_MAINFRAME, items}};
    return menus;
}

} // namespace res
