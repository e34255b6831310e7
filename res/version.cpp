#include "res/tables.h"

namespace res {

const fw::rc::VersionInfo& Version()
{
    constexpr std::uint32_t kOs32BitWindowing = 0x00000004; // no system family named
    constexpr std::uint32_t kFileTypeApp = 1;
    // The product version text (1.0.0.1) is not the fixed product version
    // (0.1.2.0); both ship as they stand.
    static const fw::rc::VersionInfo version{
        .fileVersion = {0, 1, 2, 0},
        .productVersion = {0, 1, 2, 0},
        .flagsMask = 0x3F,
        .flags = 0,
        .os = kOs32BitWindowing,
        .fileType = kFileTypeApp,
        .fileSubtype = 0,
        // Japanese (language id 1041) in the Japanese code page, Shift-JIS
        // (932): the program's texts are Japanese.
        .language = 1041,
        .codePage = 932,
        .fileVersionText = "0.1.2.0",
        .productVersionText = "1.0.0.1",
    };
    return version;
}

} // namespace res
