/*
 * Splits a command's one string into status-bar prompt and tool tip, and first maps window-menu
 * commands to string numbers.
 */
#include "framework/core/command_prompts.h"

#include "framework/core/constants.h"
#include "framework/core/resources.h"

namespace fw {

QString CommandPrompt(unsigned id)
{
    if (id == 0)
        return {};
    std::optional<QString> text = LoadString(id);
    return text ? StringField(*text, 0) : QString();
}

QString CommandToolTip(unsigned id)
{
    if (id == 0)
        return {};
    std::optional<QString> text = LoadString(id);
    return text ? StringField(*text, 1) : QString();
}

unsigned SystemCommandPromptId(unsigned sc)
{
    if (sc < 0xF000 || sc >= 0xF1F0)
        return 0;
    // SC_CLOSE (0xF060) gives 61184 + 0x60 / 16 = 61190, AFX_IDS_SCCLOSE; the division drops the
    // low four bits, so 0xF06F gives the same.
    return AFX_IDS_SCFIRST + (sc - 0xF000) / 16;
}

QString SystemCommandPrompt(unsigned sc)
{
    unsigned id = SystemCommandPromptId(sc);
    return id != 0 ? CommandPrompt(id) : QString();
}

} // namespace fw
